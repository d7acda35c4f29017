// The page in headless Chromium plays a level with touches on the canvas and
// keeps its saves across a reload.
//
//   node page-plays-level.test.js NATIVE_PROGRAM NATIVE_RESOURCES MAP SCENARIO
//
// The native build plays the level's solution headless and prints the
// touches it sends (--touch-log); the page gets the same touches as touch
// screen events, each at its frame, and must print the win on its console.
// Then the page goes to the background (the game saves its lives countdown
// there), its run ends and prints the saved values; after a reload the game
// must read the same values back from the browser's store, the stars of the
// level among them once the game scores them.
"use strict";

const t = require("./support");

const [native, resources, map, scenario] = process.argv.slice(2);
const WIDTH = 1024, HEIGHT = 768;
const CLOCK = "1700000000";
// The page's run ends this many frames after the native win: room for the
// touches arriving a frame or two late and for the trip to the background.
const FRAMES_AFTER_WIN = 150;

async function main() {
  const played = t.run(native, ["--headless", "--window", `${WIDTH}x${HEIGHT}`, "--resources", resources,
    "--save-dir", t.freshDir("native-save"), "--clock", CLOCK, "--level", map, "--script", scenario,
    "--touch-log", "--json"]);
  t.check(played.status === 0, `the native replay failed (${played.status}):\n${played.stderr}`);
  const lines = t.jsonLines(played.lines);
  const touches = lines.filter((l) => l.touch);
  const end = lines[lines.length - 1];
  t.check(end.outcome === "won" && touches.length > 0, `the native replay did not win by touches: ${JSON.stringify(end)}`);
  const lastFrame = end.frame + FRAMES_AFTER_WIN;

  const server = await t.serve();
  const browser = await t.launchBrowser();
  try {
    const args = ["--level", map, "--window", `${WIDTH}x${HEIGHT}`, "--clock", CLOCK, "--frames", String(lastFrame), "--json"];
    const game = await t.openGame(browser, server, args, WIDTH, HEIGHT);
    const touch = t.touchScreen(game, HEIGHT);
    for (const f of touches) {
      await t.waitForFrame(game, f.frame);
      await touch(f.touch, f.id, f.x, f.y);
    }
    const won = await t.waitForLine(game, (l) => l.outcome && l.outcome !== "running", "decided level");
    if (won.outcome !== "won") {
      await game.page.screenshot({ path: t.artifact("page-plays-level.png") });
      t.fail(`the page's level ended ${won.outcome} at frame ${won.frame}`);
    }
    console.log(`won in the page at frame ${won.frame} (native: ${end.frame})`);

    await t.setPageHidden(game, true);
    const first = await t.waitForLine(game, (l) => l.saved && l.frame === lastFrame, "final state");
    t.check(first.saved.end_time !== undefined, `going to the background saved no countdown: ${JSON.stringify(first.saved)}`);
    await game.page.evaluate(() => Module.whenSavesPersisted());

    await t.goTo(game, server, ["--clock", CLOCK, "--frames", "2", "--json"]);
    const again = await t.waitForLine(game, (l) => l.saved, "state after the reload");
    t.check(JSON.stringify(again.saved) === JSON.stringify(first.saved),
      `the reload lost saves: before ${JSON.stringify(first.saved)}, after ${JSON.stringify(again.saved)}`);
    const stars = `world_${end.level.world}_star_level_${end.level.level}`;
    console.log(stars in first.saved ? `${stars} = ${again.saved[stars]} kept` : `no ${stars} saved by this build yet`);
    console.log(`saves kept across the reload: ${JSON.stringify(again.saved)}`);
  } finally {
    await browser.close();
    server.close();
  }
}

main().catch((e) => {
  console.error(e.stack || String(e));
  process.exit(1);
});
