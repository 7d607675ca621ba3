// Renders the music with the game's own sound tool (make_sounds.js) and hands the tracks named in
// the message back to the page, as {name, bytes}, or {error} when the tool fails.
importScripts("make_sounds.js");

self.onmessage = (event) => {
  const names = event.data;
  const log = [];
  MakeSounds({print: (t) => log.push(t), printErr: (t) => log.push(t)}).then((tool) => {
    const out = "/sounds";
    if (tool.callMain([out]) !== 0) throw new Error(log.join("; ") || "the sound tool failed");
    const tracks = names.map((name) => ({name, bytes: tool.FS.readFile(out + "/" + name)}));
    self.postMessage({tracks}, tracks.map((t) => t.bytes.buffer));
  }).catch((e) => self.postMessage({error: String(e && e.message || e)}));
};
