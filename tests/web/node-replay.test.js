// The browser build's game, run headless in node, plays a level's solution
// exactly as the native build does: the same trace line on every frame and
// the same final state, byte for byte.
//
//   node node-replay.test.js NATIVE_PROGRAM NODE_GAME RESOURCES MAP SCENARIO [GAME ARGS...]
"use strict";

const t = require("./support");

const [native, nodeGame, resources, map, scenario, ...extra] = process.argv.slice(2);

function play(program, prefix) {
  const args = ["--headless", "--window", "1024x768", "--resources", resources, "--save-dir", t.freshDir("replay-save"),
    "--clock", "1700000000", "--level", map, ...extra, "--script", scenario, "--trace", "--json"];
  return prefix ? t.run(process.execPath, [prefix, ...args]) : t.run(program, args, {
    env: { ...process.env, SDL_AUDIODRIVER: "dummy" } });
}

const want = play(native, null);
const got = play(null, nodeGame);
t.check(want.lines.length > 1, `the native run printed no trace:\n${want.stderr}`);
t.check(got.status === want.status, `exit status ${got.status} in node, ${want.status} natively:\n${got.stderr}`);
for (let i = 0; i < Math.max(want.lines.length, got.lines.length); ++i) {
  if (want.lines[i] !== got.lines[i]) {
    t.fail(`line ${i + 1} differs:\n native: ${want.lines[i]}\n node:   ${got.lines[i]}`);
  }
}
const end = JSON.parse(want.lines[want.lines.length - 1]);
console.log(`${want.lines.length} lines alike; both end at frame ${end.frame}, ${end.outcome}`);
