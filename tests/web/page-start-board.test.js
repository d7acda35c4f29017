// The page in headless Chromium draws the level's start board as the native
// build does at the same window size: a screenshot of the canvas against the
// native headless screenshot of the same frame. The two draw through
// different GL stacks (WebGL on SwiftShader, Mesa), so edges and filtering
// may differ a little; a missing layer, a shifted or rescaled board, a wrong
// colour or font would not pass.
//
//   node page-start-board.test.js NATIVE_PROGRAM NATIVE_RESOURCES MAP WIDTHxHEIGHT...
"use strict";

const path = require("path");
const t = require("./support");

const [native, resources, map, ...windows] = process.argv.slice(2);
const FRAME = 30;  // the board is up and its countdown still shows its first number
const CLOCK = "1700000000";
// Mean channel difference out of 255, and the share of pixels far off.
const MAX_MEAN_DIFFERENCE = 3;
const MAX_FAR_SHARE = 0.01;

async function main() {
  const server = await t.serve();
  const browser = await t.launchBrowser();
  const failures = [];
  try {
    for (const size of windows) {
      const [width, height] = size.split("x").map(Number);
      const nativeShot = t.artifact(`start-board-${size}-native.png`);
      const pageShot = t.artifact(`start-board-${size}-page.png`);
      const shot = t.run(native, ["--headless", "--window", size, "--resources", resources, "--save-dir",
        t.freshDir("native-save"), "--clock", CLOCK, "--level", map, "--frames", String(FRAME + 1),
        "--screenshot-at", `${FRAME}:${nativeShot}`], { env: { ...process.env, SDL_AUDIODRIVER: "dummy" } });
      t.check(shot.status === 0, `the native screenshot failed (${shot.status}):\n${shot.stderr}`);

      const game = await t.openGame(browser, server, ["--level", map, "--clock", CLOCK, "--frames", String(FRAME + 1)],
        width, height);
      await t.waitForLine(game, (l) => typeof l === "string" && l.includes("the run ended"), "end of the run");
      // The compositor may not have shown the last frame yet: a blank
      // picture is taken again, for up to ten seconds (a fresh browser's
      // first page on a busy machine has been seen blank for over two).
      for (let tries = 0; ; ++tries) {
        await game.page.screenshot({ path: pageShot, clip: { x: 0, y: 0, width, height } });
        if (!t.isBlank(t.readPng(pageShot)) || tries === 100) break;
        console.log("blank, again");
        await new Promise((r) => setTimeout(r, 100));
      }
      await game.page.close();

      const d = t.compareImages(t.readPng(nativeShot), t.readPng(pageShot));
      const verdict = d.meanDifference <= MAX_MEAN_DIFFERENCE && d.farShare <= MAX_FAR_SHARE;
      console.log(`${size}: mean difference ${d.meanDifference.toFixed(2)}, ${(d.farShare * 100).toFixed(2)}% of the ` +
        `pixels far off (${verdict ? "alike" : "DIFFERENT"}; pictures in ${path.dirname(pageShot)})`);
      if (!verdict) failures.push(size);
    }
  } finally {
    await browser.close();
    server.close();
  }
  t.check(failures.length === 0, `the page's start board differs from the native one at ${failures.join(", ")}`);
}

main().catch((e) => {
  console.error(e.stack || String(e));
  process.exit(1);
});
