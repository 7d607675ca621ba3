// Starts the game on the page: the canvas, the save folder in the browser's storage, the music
// fetched after the first frame, the offline cache, and figures for the page's tests.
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

  // Music tracks come as silent stand-ins of the same length inside the game's data; the real
  // ones follow once the zoo is on screen and replace them.
  function fetchMusic() {
    fetch("music/list.json").then(function (r) { return r.ok ? r.json() : []; }).then(function (names) {
      names.forEach(function (name) {
        fetch("music/" + encodeURIComponent(name)).then(function (r) {
          if (!r.ok) throw new Error(r.status);
          return r.arrayBuffer();
        }).then(function (bytes) {
          var path = "/data/sounds/" + name;
          FS.writeFile(path, new Uint8Array(bytes));
          (Module.menagerieReplaced = Module.menagerieReplaced || []).push(path);
        }).catch(function (e) { console.log("menagerie: the track " + name + " stays silent (" + e + ")"); });
      });
    }).catch(function () { /* no music list: the stand-ins stay */ });
  }

  // Frame times of the page's loop, for the figures (Module.menagerieFrameTimes).
  var frameStart = 0;
  var times = [];

  window.Module = {
    canvas: canvas,
    arguments: ["--data", "/data", "--size",
                Math.max(64, window.innerWidth | 0) + "x" + Math.max(64, window.innerHeight | 0)],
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
        setTimeout(fetchMusic, 0);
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
