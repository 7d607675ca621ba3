// The web version in a phone-emulated headless browser: buy, collect, reload, saves kept; the
// welcome-back panel's button on screen in every frame; the music rendered in the page; a reload
// offline; the zoo on screen; a broken save set aside; no storage said on screen; figures printed.
//   node tests/web/browser_test.mjs PAGE_DIR [SCREENSHOT.png]
// Needs puppeteer-core where scripts/setup_web.sh puts it ($MENAGERIE_WEB_NODE) and Chromium at
// $CHROMIUM (default /usr/bin/chromium).
import http from "node:http";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import zlib from "node:zlib";
import crypto from "node:crypto";
import {createRequire} from "node:module";

const nodeDir = process.env.MENAGERIE_WEB_NODE ||
    path.join(process.env.XDG_CACHE_HOME || path.join(os.homedir(), ".cache"), "menagerie-web/node");
const puppeteer = createRequire(path.join(nodeDir, "node_modules/"))("puppeteer-core");

const pageDir = path.resolve(process.argv[2] || "build-web/web");
const shotPath = process.argv[3] || "";
const SAVE_DIR = "/home/web_user/.local/share/menagerie";
const SOUNDS = new URL("../../data/sounds/", import.meta.url);
const TIGER = "TIGER:BusinessModule";
const failures = [];
let current = null;  // the page in play, for a picture when something fails

function check(ok, what) {
  console.log(`${ok ? "ok  " : "FAIL"} ${what}`);
  if (!ok) failures.push(what);
}

// A static server for the page, with the types a browser insists on. While `offline` it answers
// nothing, as a network that is gone: the browser's own offline mode does not cover every fetch.
let offline = false;
const types = {".html": "text/html", ".js": "text/javascript", ".wasm": "application/wasm",
               ".json": "application/json", ".webmanifest": "application/manifest+json",
               ".png": "image/png", ".wav": "audio/wav", ".data": "application/octet-stream"};
const server = http.createServer((req, res) => {
  if (offline) {
    req.socket.destroy();
    return;
  }
  const rel = decodeURIComponent(new URL(req.url, "http://x").pathname).replace(/^\/+/, "") || "index.html";
  const file = path.join(pageDir, rel);
  if (!file.startsWith(pageDir) || !fs.existsSync(file) || fs.statSync(file).isDirectory()) {
    res.writeHead(404);
    res.end();
    return;
  }
  res.writeHead(200, {"Content-Type": types[path.extname(file)] || "application/octet-stream",
                      "Cache-Control": "no-store"});
  fs.createReadStream(file).pipe(res);
});
await new Promise((ok) => server.listen(0, "127.0.0.1", ok));
const url = `http://127.0.0.1:${server.address().port}/index.html`;

const browser = await puppeteer.launch({
  executablePath: process.env.CHROMIUM || "/usr/bin/chromium",
  headless: "new",
  args: ["--use-angle=swiftshader", "--enable-unsafe-swiftshader", "--no-sandbox",
         "--autoplay-policy=user-gesture-required"],
});

async function phonePage(context, {noStorage = false} = {}) {
  const page = await context.newPage();
  await page.setUserAgent("Mozilla/5.0 (Linux; Android 14; Phone) AppleWebKit/537.36 " +
                          "(KHTML, like Gecko) Chrome/120.0 Mobile Safari/537.36");
  await page.setViewport({width: 393, height: 851, deviceScaleFactor: 2.75, isMobile: true,
                          hasTouch: true});
  page.logs = [];
  current = page;
  page.on("console", (m) => page.logs.push(m.text()));
  page.on("pageerror", (e) => page.logs.push("page error: " + e.message));
  if (noStorage) {
    await page.evaluateOnNewDocument(() => {
      Object.defineProperty(window, "indexedDB", {get() { throw new Error("storage is off"); }});
    });
  }
  return page;
}

async function firstFrame(page) {
  try {
    await page.waitForFunction(() => window.Module && Module.menagerieFirstFrame, {timeout: 60000});
  } catch (e) {
    throw new Error("no frame was drawn; the page said:\n  " + page.logs.join("\n  "));
  }
  return page.evaluate(() => Module.menagerieFirstFrame);
}

async function open(page) {
  await page.goto(url, {waitUntil: "load"});
  return firstFrame(page);
}

const query = (page, expr) => page.evaluate((e) => Module.menagerieQuery(e), expr);

// Waits until the expression names a widget on screen, and taps its middle as a finger.
async function tap(page, expr) {
  let text = "";
  for (let i = 0; i < 200; ++i) {
    text = await query(page, expr);
    if (text.startsWith("rect ")) break;
    await new Promise((ok) => setTimeout(ok, 50));
  }
  if (!text.startsWith("rect ")) throw new Error(`${expr}: ${text}`);
  const [x, y, w, h] = text.slice(5).split(" ").map(Number);
  const ratio = await page.evaluate(() => Module.canvas.width / Module.canvas.clientWidth);
  await page.touchscreen.tap((x + w / 2) / ratio, (y + h / 2) / ratio);
}

// Drags one finger across the screen (CSS pixels).
async function drag(page, x0, y0, x1, y1, steps = 8) {
  await page.touchscreen.touchStart(x0, y0);
  for (let i = 1; i <= steps; ++i)
    await page.touchscreen.touchMove(x0 + (x1 - x0) * i / steps, y0 + (y1 - y0) * i / steps);
  await page.touchscreen.touchEnd();
}

// Whether the middle of the expression's widget is well inside the screen.
async function inView(page, expr) {
  const text = await query(page, expr);
  if (!text.startsWith("rect ")) return false;
  const [x, y, w, h] = text.slice(5).split(" ").map(Number);
  const [cw, ch] = await page.evaluate(() => [Module.canvas.width, Module.canvas.height]);
  const mx = x + w / 2, my = y + h / 2;
  return mx > 0.1 * cw && mx < 0.9 * cw && my > 0.15 * ch && my < 0.85 * ch;
}

// Pans the zoo with a finger, in a widening square, until the expression's widget is on screen.
async function panTo(page, expr) {
  const moves = [[1, 0], [0, 1], [-1, 0], [0, -1]];
  for (let leg = 0; leg < 12; ++leg) {
    const [mx, my] = moves[leg % 4];
    for (let i = 0; i <= leg >> 1; ++i) {
      if (await inView(page, expr)) return true;
      // Each drag starts near the left or right edge, clear of the cards in the middle: a press
      // that starts on a widget does not pan.
      const x0 = mx < 0 ? 353 : 40, y0 = my < 0 ? 620 : my > 0 ? 340 : 460;
      await drag(page, x0, y0, x0 + mx * 260, y0 + my * 280);
      await new Promise((ok) => setTimeout(ok, 250));
    }
  }
  return inView(page, expr);
}

// Two fingers moving apart, sent as one gesture.
async function pinchOut(page) {
  const cdp = await page.createCDPSession();
  const at = (d) => [{x: 196 - d, y: 425, id: 1}, {x: 196 + d, y: 425, id: 2}];
  await cdp.send("Input.dispatchTouchEvent", {type: "touchStart", touchPoints: at(40)});
  for (let d = 50; d <= 160; d += 10) {
    await cdp.send("Input.dispatchTouchEvent", {type: "touchMove", touchPoints: at(d)});
    await new Promise((ok) => setTimeout(ok, 20));
  }
  await cdp.send("Input.dispatchTouchEvent", {type: "touchEnd", touchPoints: []});
  await cdp.detach();
}

// Taps the widget (panning to it first when needed) until `done` holds; a tap may land while the
// view still glides after a pan.
async function tapUntil(page, expr, done) {
  for (let i = 0; i < 5; ++i) {
    if (!(await inView(page, expr))) await panTo(page, expr);
    await new Promise((ok) => setTimeout(ok, 500));
    await tap(page, expr);
    for (let t = 0; t < 10; ++t) {
      if (await done()) return true;
      await new Promise((ok) => setTimeout(ok, 150));
    }
  }
  return false;
}

async function waitFor(page, expr, test, ms = 20000) {
  let v = "";
  for (const end = Date.now() + ms; Date.now() < end;) {
    v = await query(page, expr);
    if (test(v)) return v;
    await new Promise((ok) => setTimeout(ok, 100));
  }
  return v;
}

// What came of the page's music: {done, tracks} or {error}.
async function waitForMusic(page) {
  try {
    await page.waitForFunction(() => Module.menagerieMusic, {timeout: 30000});
  } catch (e) {
    return {error: "not rendered within 30 s"};
  }
  return page.evaluate(() => Module.menagerieMusic);
}

const cash = async (page) => Number(await query(page, "GameManager.Currency[0].Amount"));

// Distinct colours of a PNG (8-bit RGB or RGBA, not interlaced), quantised to 4 bits a channel.
function colourCount(png) {
  let pos = 8, width = 0, height = 0, channels = 4;
  const idat = [];
  while (pos < png.length) {
    const len = png.readUInt32BE(pos), kind = png.toString("latin1", pos + 4, pos + 8);
    const body = png.subarray(pos + 8, pos + 8 + len);
    if (kind === "IHDR") {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      channels = body[9] === 6 ? 4 : 3;
    } else if (kind === "IDAT") idat.push(body);
    pos += 12 + len;
  }
  const raw = zlib.inflateSync(Buffer.concat(idat));
  const stride = width * channels, seen = new Set();
  let prev = Buffer.alloc(stride), row = Buffer.alloc(stride);
  for (let y = 0; y < height; ++y) {
    const f = raw[y * (stride + 1)], line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let i = 0; i < stride; ++i) {
      const a = i >= channels ? row[i - channels] : 0, b = prev[i], c = i >= channels ? prev[i - channels] : 0;
      const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
      const pred = [0, a, b, (a + b) >> 1, pa <= pb && pa <= pc ? a : pb <= pc ? b : c][f];
      row[i] = (line[i] + pred) & 255;
    }
    for (let i = 0; i < stride; i += channels)
      seen.add(((row[i] >> 4) << 8) | ((row[i + 1] >> 4) << 4) | (row[i + 2] >> 4));
    [prev, row] = [row, prev];
  }
  return seen.size;
}

const median = (v) => { const s = [...v].sort((a, b) => a - b); return s.length ? s[s.length >> 1] : NaN; };

try {
  // Play: buy the tiger, wait for its cycle, collect by hand.
  const context = await browser.createBrowserContext();
  const page = await phonePage(context);
  const firstFrameMs = await open(page);
  await waitFor(page, `${TIGER}.PurchaseButton`, (v) => v.startsWith("rect "));
  const start = await cash(page);
  check(await tapUntil(page, `${TIGER}.PurchaseButton`,
                       async () => (await query(page, `${TIGER}.OwnedTotal`)) === "1"), "a tap buys the tiger");
  const bought = await cash(page);
  check(bought < start, `the purchase is paid (${start} -> ${bought})`);
  // Buying moves the view on; a finger brings the tiger back, and once its cycle is done a tap
  // collects.
  await new Promise((ok) => setTimeout(ok, 1500));
  check(await panTo(page, `${TIGER}.CollectButton`), "a finger pans the zoo back to the tiger");
  await new Promise((ok) => setTimeout(ok, 3000));
  await tapUntil(page, `${TIGER}.CollectButton`, async () => (await cash(page)) > bought);
  const collected = await cash(page);
  check(collected > bought, `a tap collects the cycle's cash (${bought} -> ${collected})`);

  const zoom = "CameraController.Camera_ToUse.orthographicSize";
  const size0 = Number(await query(page, zoom));
  await pinchOut(page);
  await new Promise((ok) => setTimeout(ok, 500));
  const size1 = Number(await query(page, zoom));
  check(size1 < size0, `two fingers moving apart zoom in (${size0} -> ${size1})`);

  // Figures: the page loop's frame times while the zoo runs on the emulated phone.
  await page.evaluate(() => Module.menagerieFrameTimes.splice(0));
  await new Promise((ok) => setTimeout(ok, 3000));
  const frames = await page.evaluate(() => Module.menagerieFrameTimes.slice());
  const shot = await page.screenshot({type: "png"});
  if (shotPath) fs.writeFileSync(shotPath, shot);
  const colours = colourCount(shot);
  check(colours >= 200, `the screenshot shows the zoo (${colours} colours)`);

  // From the next start on, every drawn frame's place of the welcome-back panel's COLLECT button,
  // with the canvas's size (the panel was once seen half off a phone's screen as it showed).
  await page.evaluateOnNewDocument(() => {
    window.menagerieCollectRects = [];
    const start = performance.now();
    const sample = () => {
      if (window.Module && Module.menagerieQuery && Module.canvas)
        window.menagerieCollectRects.push([Module.canvas.width, Module.canvas.height,
          Module.menagerieQuery("RewardCanvas/RewardPanel/Card/COLLECT BUTTON:Button")]);
      if (performance.now() - start < 15000) requestAnimationFrame(sample);
    };
    requestAnimationFrame(sample);
  });

  // A reload continues the game from the browser's storage.
  await page.reload({waitUntil: "load"});
  await firstFrame(page);
  const owned = await waitFor(page, `${TIGER}.OwnedTotal`, (v) => v === "1");
  // What a reload shows a second on, to hold the offline start against.
  await new Promise((ok) => setTimeout(ok, 1000));
  const reloadColours = colourCount(await page.screenshot({type: "png"}));
  check(owned === "1", "after a reload the tiger is still owned");
  const after = await cash(page);
  check(after >= collected, `after a reload the cash is kept (${collected} -> ${after})`);

  // The time away is welcomed back: the panel shows within a few seconds of the start, its button
  // inside the screen from its first frame to its reveal.
  const collectRects = async () => page.evaluate(() => window.menagerieCollectRects || []);
  const shownRects = (rects) => rects.filter(([, , r]) => r.startsWith("rect "));
  for (let i = 0; i < 100 && shownRects(await collectRects()).length < 30; ++i)
    await new Promise((ok) => setTimeout(ok, 100));
  const shown = shownRects(await collectRects());
  const offScreen = shown.filter(([cw, ch, r]) => {
    const [x, y, w, h] = r.slice(5).split(" ").map(Number);
    return x < 0 || y < 0 || x + w > cw || y + h > ch;
  });
  check(shown.length > 0 && offScreen.length === 0,
        `the welcome-back panel's COLLECT is on screen in every frame it shows (${shown.length} ` +
        `frames, ${offScreen.length} off screen${offScreen.length ? ": " + offScreen[0].join(" ") : ""})`);

  // The music, rendered in a worker by the game's sound tool, is the game's own tracks, and the
  // game took them in place of the silent stand-ins.
  const tracks = JSON.parse(fs.readFileSync(path.join(pageDir, "music/list.json"), "utf8"));
  check(tracks.length > 0, `the page names its music tracks (${tracks.join(", ")})`);
  const music = await waitForMusic(page);
  check(music.tracks === tracks.length, `the music is rendered (${JSON.stringify(music)})`);
  const rendered = await page.evaluate(async (names) => {
    const out = [];
    for (const n of names) {
      const digest = await crypto.subtle.digest("SHA-256", FS.readFile("/data/sounds/" + n));
      out.push([...new Uint8Array(digest)].map((b) => b.toString(16).padStart(2, "0")).join(""));
    }
    return out;
  }, tracks);
  const shipped = tracks.map((n) => crypto.createHash("sha256").update(fs.readFileSync(new URL(n, SOUNDS))).digest("hex"));
  check(rendered.every((h, i) => h === shipped[i]), "the rendered tracks are the game's own, byte for byte");
  check(await page.evaluate(() => (Module.menagerieReplaced || []).length === 0), "the game took the rendered tracks");

  // Offline: the service worker holds the page, so a reload without a network starts the game
  // from its cache and goes on from the save.
  check(await page.evaluate(() => navigator.serviceWorker.ready.then((r) => !!r.active)),
        "the service worker is active");
  offline = true;
  await page.setOfflineMode(true);
  page.logs.length = 0;
  await page.reload({waitUntil: "load"});
  await firstFrame(page);
  check(await waitFor(page, `${TIGER}.OwnedTotal`, (v) => v === "1") === "1", "offline, a reload still has the tiger");
  const offlineCash = await cash(page);
  check(offlineCash >= after, `offline, the cash is kept (${after} -> ${offlineCash})`);
  await new Promise((ok) => setTimeout(ok, 1000));
  const offlineShot = await page.screenshot({type: "png"});
  if (shotPath) fs.writeFileSync(shotPath.replace(/\.png$/, "") + "-offline.png", offlineShot);
  const offlineColours = colourCount(offlineShot);
  // A panel (welcome back) may cover part of the zoo on one start and not on another; a page that
  // failed to start shows a handful of colours.
  check(offlineColours >= 100,
        `offline, the zoo is drawn (${offlineColours} colours, ${reloadColours} online)`);
  const offlineMusic = await waitForMusic(page);
  check(offlineMusic.tracks === tracks.length, `offline, the music is rendered (${JSON.stringify(offlineMusic)})`);
  await page.setOfflineMode(false);
  offline = false;

  // A save that is not a store is set aside and the game starts afresh.
  await page.evaluate((dir) => new Promise((ok) => {
    FS.writeFile(dir + "/save.db", "this is not a save file, but it is long enough to be read");
    try { FS.unlink(dir + "/save.db-wal"); } catch (e) { /* none */ }
    FS.syncfs(false, ok);
  }), SAVE_DIR);
  page.logs.length = 0;
  await page.reload({waitUntil: "load"});
  await firstFrame(page);
  const aside = await page.evaluate((dir) => FS.readdir(dir).filter((n) => n.includes(".corrupt-")), SAVE_DIR);
  check(aside.length === 1, `a broken save is set aside (${aside.join(", ")})`);
  check(page.logs.some((l) => l.includes("is not a valid save")), "the broken save is reported");
  check(/^[01]$/.test(await query(page, `${TIGER}.OwnedTotal`)), "the game plays on after it");
  await context.close();

  // Without storage the game says so and plays on.
  const bare = await browser.createBrowserContext();
  const off = await phonePage(bare, {noStorage: true});
  await open(off);
  await waitFor(off, `${TIGER}.PurchaseButton`, (v) => v.startsWith("rect "));
  // As above, a tap may land while the start-up fade still covers the zoo.
  check(await tapUntil(off, `${TIGER}.PurchaseButton`,
                       async () => (await query(off, `${TIGER}.OwnedTotal`)) === "1"),
        "without storage the game plays");
  check(off.logs.some((l) => l.includes("Progress is kept in memory only")), "without storage it says why");
  check(!off.logs.some((l) => l.startsWith("page error")), "no page errors");
  await bare.close();

  // Figures: the game's own timings of a run of frames on the emulated phone (update, widgets and
  // the 3D scene's draw lists, without the drawing itself).
  const timing = await browser.createBrowserContext();
  const timed = await phonePage(timing);
  await timed.goto(url + "?measure=240", {waitUntil: "load"});
  const listsLine = /update\+widgets\+scene lists median ([\d.]+) ms/;
  for (const end = Date.now() + 120000; Date.now() < end && !timed.logs.some((l) => listsLine.test(l));)
    await new Promise((ok) => setTimeout(ok, 200));
  const stats = timed.logs.filter((l) => /median/.test(l));
  const lists = Number((timed.logs.find((l) => listsLine.test(l)) || "").match(listsLine)?.[1]);
  check(Number.isFinite(lists), `the game times its frames in the page (${stats.join(" | ") || timed.logs.join(" | ")})`);
  await timing.close();

  const gz = (f) => zlib.gzipSync(fs.readFileSync(path.join(pageDir, f)), {level: 9}).length;
  const mb = (n) => (n / 1e6).toFixed(2);
  const [wasm, data, js] = ["menagerie.wasm", "menagerie.data", "menagerie.js"].map(gz);
  const musicTool = ["music/make_sounds.wasm", "music/make_sounds.js", "music/worker.js"].map(gz)
      .reduce((a, b) => a + b, 0);
  const shell = ["index.html", "shell.js", "service-worker.js", "manifest.webmanifest"].map(gz)
      .reduce((a, b) => a + b, 0);
  console.log(`figures: first frame ${firstFrameMs.toFixed(0)} ms after navigation; ` +
              `music rendered ${(music.done - firstFrameMs).toFixed(0)} ms after it; ` +
              `page loop frame median ${median(frames).toFixed(2)} ms over ${frames.length} frames; ` +
              `update+widgets+draw lists median ${lists.toFixed(3)} ms; ` +
              `gzipped wasm ${mb(wasm)} MB + data ${mb(data)} MB + js ${mb(js)} MB + music tool ` +
              `${mb(musicTool)} MB + page ${mb(shell)} MB = ${mb(wasm + data + js + musicTool + shell)} MB`);
} catch (e) {
  check(false, "the run: " + (e && e.stack || e));
  if (current && shotPath) await current.screenshot({path: shotPath.replace(/\.png$/, "") + "-failed.png"}).catch(() => {});
} finally {
  await browser.close();
  server.close();
}
if (failures.length) {
  console.log(`${failures.length} check(s) failed`);
  process.exit(1);
}
console.log("browser test passed");
