// What the browser build's tests share: running a program, a static server
// for build/web on the loopback address, the installed Chromium driven by
// puppeteer-core, touches in the page's coordinates, the game's console
// lines, and PNG comparison.
//
// Settings (environment): BRAMBLEWAY_WEB_DIR (the built page, default
// build/web), BRAMBLEWAY_CHROMIUM (the browser; default the first chromium on
// PATH), BRAMBLEWAY_WEB_ARTIFACTS (where failing tests leave screenshots).
"use strict";

const { spawnSync } = require("child_process");
const fs = require("fs");
const http = require("http");
const os = require("os");
const path = require("path");

const SOURCE_DIR = path.resolve(__dirname, "..", "..");
const WEB_DIR = path.resolve(process.env.BRAMBLEWAY_WEB_DIR || path.join(SOURCE_DIR, "build", "web"));
const DESIGN_HEIGHT = 1536;

function fail(message) {
  throw new Error(message);
}

function check(condition, message) {
  if (!condition) fail(message);
}

// Runs a program to its end; its standard output split into lines.
function run(program, args, options = {}) {
  const r = spawnSync(program, args, { encoding: "utf8", maxBuffer: 256 << 20, timeout: 300000, ...options });
  if (r.error) fail(`${program}: ${r.error.message}`);
  return { status: r.status, stdout: r.stdout, stderr: r.stderr, lines: r.stdout.split("\n").filter(Boolean) };
}

function jsonLines(lines) {
  return lines.filter((l) => l.startsWith("{")).map((l) => JSON.parse(l));
}

function freshDir(name) {
  return fs.mkdtempSync(path.join(os.tmpdir(), `brambleway-${name}-`));
}

// ---- the page's server -------------------------------------------------------

const TYPES = { ".html": "text/html", ".js": "text/javascript", ".wasm": "application/wasm", ".data": "application/octet-stream" };

// Serves WEB_DIR on 127.0.0.1 at a free port; only files inside it.
function serve() {
  const server = http.createServer((req, res) => {
    const name = decodeURIComponent(new URL(req.url, "http://127.0.0.1").pathname);
    const file = path.resolve(WEB_DIR, "." + (name === "/" ? "/index.html" : name));
    if (!file.startsWith(WEB_DIR + path.sep) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      res.writeHead(404).end();
      return;
    }
    res.writeHead(200, { "Content-Type": TYPES[path.extname(file)] || "application/octet-stream" });
    fs.createReadStream(file).pipe(res);
  });
  return new Promise((resolve) => {
    server.listen(0, "127.0.0.1", () => {
      resolve({ url: `http://127.0.0.1:${server.address().port}/`, close: () => server.close() });
    });
  });
}

// ---- the browser -------------------------------------------------------------

function findChromium() {
  if (process.env.BRAMBLEWAY_CHROMIUM) return process.env.BRAMBLEWAY_CHROMIUM;
  for (const dir of (process.env.PATH || "").split(path.delimiter)) {
    for (const name of ["chromium", "chromium-browser"]) {
      const candidate = path.join(dir, name);
      try {
        fs.accessSync(candidate, fs.constants.X_OK);
        return candidate;
      } catch (e) {
        // not here
      }
    }
  }
  fail("no chromium on PATH (set BRAMBLEWAY_CHROMIUM to the browser)");
}

// Headless Chromium with WebGL on its software renderer; no network beyond
// the page. Chromium refuses to start as root unless its sandbox is off.
async function launchBrowser() {
  const puppeteer = require("puppeteer-core");
  const args = [
    "--use-angle=swiftshader", "--enable-unsafe-swiftshader", "--disable-background-networking",
    "--disable-component-update", "--disable-sync", "--disable-quic", "--no-first-run",
  ];
  if (process.getuid && process.getuid() === 0) args.push("--no-sandbox");
  return puppeteer.launch({ executablePath: findChromium(), headless: true, args, protocolTimeout: 120000 });
}

// A page of the game at `width` x `height` CSS pixels (device pixel ratio
// 1, touch screen), its console lines collected.
async function openGame(browser, server, gameArgs, width, height) {
  const page = await browser.newPage();
  await page.setViewport({ width, height, deviceScaleFactor: 1, hasTouch: true, isMobile: false });
  const game = { page, lines: [], errors: [] };
  page.on("console", (m) => game.lines.push(m.text()));
  page.on("pageerror", (e) => game.errors.push(String(e)));
  await goTo(game, server, gameArgs);
  return game;
}

async function goTo(game, server, gameArgs) {
  game.lines.length = 0;
  const query = gameArgs.map((a) => "arg=" + encodeURIComponent(a)).join("&");
  await game.page.goto(server.url + "index.html" + (query ? "?" + query : ""), { waitUntil: "load" });
}

// Resolves with the first console line that `test` accepts (parsed JSON
// lines are offered as objects).
async function waitForLine(game, test, what, timeoutMs = 90000) {
  const deadline = Date.now() + timeoutMs;
  for (let seen = 0; Date.now() < deadline; ) {
    for (; seen < game.lines.length; ++seen) {
      const line = game.lines[seen];
      let value = line;
      if (line.startsWith("{")) {
        try {
          value = JSON.parse(line);
        } catch (e) {
          value = line;
        }
      }
      if (test(value)) return value;
    }
    if (game.errors.length) fail(`the page failed: ${game.errors.join("; ")}`);
    await new Promise((r) => setTimeout(r, 50));
  }
  fail(`no ${what} within ${timeoutMs / 1000} s; the page said:\n${game.lines.slice(-20).join("\n")}`);
}

// Waits in the page until the game has run `frame` frames.
async function waitForFrame(game, frame, timeoutMs = 90000) {
  const reached = await game.page.evaluate(
    (f, ms) =>
      new Promise((resolve) => {
        const start = performance.now();
        (function look() {
          const run = typeof Module !== "undefined" && Module.calledRun ? Module._brambleway_frames() : -1;
          if (run >= f || performance.now() - start > ms) resolve(run);
          else requestAnimationFrame(look);
        })();
      }),
    frame, timeoutMs);
  check(reached >= frame, `the game reached frame ${reached}, not ${frame}`);
}

// Touches as a touch screen sends them: the whole set of fingers down after
// each change. Points are the game's design points (origin bottom left) on a
// canvas filling a `height` pixels high page.
function touchScreen(game, height) {
  const fingers = new Map();
  const scale = height / DESIGN_HEIGHT;
  const points = () => [...fingers.entries()].map(([id, p]) => ({ id, x: p.x, y: p.y, radiusX: 1, radiusY: 1, force: 1 }));
  let session = null;
  return async function send(phase, id, x, y) {
    session = session || (await game.page.createCDPSession());
    const at = { x: x * scale, y: height - y * scale };
    let type;
    if (phase === "down") {
      fingers.set(id, at);
      type = "touchStart";
    } else if (phase === "move") {
      fingers.set(id, at);
      type = "touchMove";
    } else {
      fingers.delete(id);
      type = phase === "cancel" ? "touchCancel" : "touchEnd";
    }
    await session.send("Input.dispatchTouchEvent", { type, touchPoints: points() });
  };
}

// The page hidden (another tab, the phone's home screen) or shown again.
async function setPageHidden(game, hidden) {
  await game.page.evaluate((h) => {
    Object.defineProperty(document, "hidden", { configurable: true, get: () => h });
    Object.defineProperty(document, "visibilityState", { configurable: true, get: () => (h ? "hidden" : "visible") });
    document.dispatchEvent(new Event("visibilitychange"));
  }, hidden);
}

// ---- pictures ------------------------------------------------------------------

function readPng(file) {
  const { PNG } = require("pngjs");
  return PNG.sync.read(fs.readFileSync(file));
}

// How far two pictures of one size differ: the mean absolute difference of
// the colour channels (0 to 255) and the share of pixels where some channel
// differs by more than `strong`.
function compareImages(a, b, strong = 48) {
  check(a.width === b.width && a.height === b.height,
    `the pictures are ${a.width}x${a.height} and ${b.width}x${b.height}`);
  let sum = 0, far = 0;
  for (let i = 0; i < a.data.length; i += 4) {
    let worst = 0;
    for (let c = 0; c < 3; ++c) {
      const d = Math.abs(a.data[i + c] - b.data[i + c]);
      sum += d;
      worst = Math.max(worst, d);
    }
    if (worst > strong) ++far;
  }
  const pixels = a.width * a.height;
  return { meanDifference: sum / (pixels * 3), farShare: far / pixels };
}

// True when every pixel has the colour of the first.
function isBlank(image) {
  const d = image.data;
  for (let i = 4; i < d.length; i += 4) {
    if (d[i] !== d[0] || d[i + 1] !== d[1] || d[i + 2] !== d[2]) return false;
  }
  return true;
}

function artifact(name) {
  const dir = process.env.BRAMBLEWAY_WEB_ARTIFACTS || path.join(os.tmpdir(), "brambleway-web-artifacts");
  fs.mkdirSync(dir, { recursive: true });
  return path.join(dir, name);
}

module.exports = {
  SOURCE_DIR, WEB_DIR, check, fail, run, jsonLines, freshDir, serve, launchBrowser, openGame, goTo,
  waitForLine, waitForFrame, touchScreen, setPageHidden, readPng, isBlank, compareImages, artifact,
};
