// Starts the game on the page: the canvas, the save folder in the browser's storage, the music
// rendered after the first frame, the offline cache, and figures for the page's tests.
(function () {
  "use strict";
  var SAVE_DIR = "/home/web_user/.local/share/menagerie";
  var status = document.getElementById("status");
  var canvas = document.getElementById("canvas");

  function say(text) {
    status.textContent = text;
    status.style.display = text ? "block" : "none";
  }

  // Mounts the save folder on IndexedDB and reads it back before the game starts. When the
  // browser offers no storage, or refuses or never answers, the game runs without saving and
  // says so (Module.menagerieStorageError).
  function mountSaves() {
    Module.menagerieStarted = performance.now();
    FS.mkdirTree(SAVE_DIR);
    var idb = null;
    try { idb = window.indexedDB; } catch (e) { idb = null; }
    if (!idb) {
      Module.menagerieStorageError = "this browser keeps no storage for the page";
      return;
    }
    try {
      FS.mount(IDBFS, {}, SAVE_DIR);
    } catch (e) {
      Module.menagerieStorageError = "the browser's storage cannot be used";
      return;
    }
    addRunDependency("menagerie-saves");
    var done = false;
    function finish(err) {
      if (done) return;
      done = true;
      if (err) {
        Module.menagerieStorageError = "the browser's storage is not available (" +
            (err.message || err.name || err) + ")";
        try { FS.unmount(SAVE_DIR); } catch (e) { /* left mounted in memory */ }
        FS.mkdirTree(SAVE_DIR);
      }
      Module.menagerieSavesRead = performance.now();
      removeRunDependency("menagerie-saves");
    }
    setTimeout(function () { finish(new Error("no answer")); }, 5000);
    try { FS.syncfs(true, finish); } catch (e) { finish(e); }
  }

  // Music tracks come as silent stand-ins of the same length inside the game's data; once the zoo
  // is on screen a worker renders the real ones with the game's sound tool, and they replace them
  // (Module.menagerieMusic: when they did, or why not).
  function renderMusic() {
    function giveUp(why) {
      Module.menagerieMusic = {error: why};
      console.log("menagerie: the music stays silent (" + why + ")");
    }
    if (!window.Worker) return giveUp("this browser runs no workers");
    fetch("music/list.json").then(function (r) {
      if (!r.ok) throw new Error("no list of tracks: " + r.status);
      return r.json();
    }).then(function (names) {
      if (!names.length) return;
      var worker = new Worker("music/worker.js");
      worker.onerror = function (e) { worker.terminate(); giveUp(e.message || "the worker failed"); };
      worker.onmessage = function (e) {
        worker.terminate();
        if (e.data.error) return giveUp(e.data.error);
        var replaced = Module.menagerieReplaced = Module.menagerieReplaced || [];
        e.data.tracks.forEach(function (t) {
          var path = "/data/sounds/" + t.name;
          FS.writeFile(path, t.bytes);
          replaced.push(path);
        });
        Module.menagerieMusic = {done: performance.now(), tracks: e.data.tracks.length};
      };
      worker.postMessage(names);
    }).catch(function (e) { giveUp(String(e && e.message || e)); });
  }

  // "?measure=N" runs N frames at once and prints the game's own timings of them (update, widgets
  // and draw lists), for the page's tests; the game stops after them.
  function measureArgs() {
    var m = /[?&]measure=(\d{1,5})(&|$)/.exec(location.search);
    return m ? ["--frames", m[1], "--stats"] : [];
  }

  // Frame times of the page's loop, for the figures (Module.menagerieFrameTimes).
  var frameStart = 0;
  var times = [];

  window.Module = {
    canvas: canvas,
    arguments: ["--data", "/data", "--size",
                Math.max(64, window.innerWidth | 0) + "x" + Math.max(64, window.innerHeight | 0)]
        .concat(measureArgs()),
    preRun: [mountSaves],
    print: function (text) { console.log(text); },
    printErr: function (text) { console.log(text); },
    setStatus: function (text) { if (text) say(text.replace(/\(.*\)/, "").trim() || "Opening the zoo…"); },
    preMainLoop: function () { frameStart = performance.now(); },
    postMainLoop: function () {
      var now = performance.now();
      if (times.length < 100000) times.push(now - frameStart);
      if (!Module.menagerieFirstFrame) {
        Module.menagerieFirstFrame = now;
        say("");
        setTimeout(renderMusic, 0);
      }
    },
    menagerieFrameTimes: times,
    onAbort: function (what) { say("The game stopped: " + what); },
  };

  window.addEventListener("error", function (e) { say("The game stopped: " + e.message); });
  if ("serviceWorker" in navigator && location.protocol !== "file:") {
    window.addEventListener("load", function () {
      navigator.serviceWorker.register("service-worker.js").catch(function () { /* plays online only */ });
    });
  }
})();
