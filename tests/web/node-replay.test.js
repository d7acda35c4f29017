// The browser build's game, run headless in node, plays a level's solution
// as the native build does: on every frame the same trace line, and at the
// end the same state, field by field. Text, whole numbers and flags must be
// equal; real numbers may differ by at most 0.01 (points, m/s), since the two
// C libraries may round sinf and cosf differently in the last bit (Box2D
// turns rotating bodies with them: the claw's chain). The run says when the
// two are byte-identical, and otherwise the first frame that is not and the
// largest difference.
//
//   node node-replay.test.js NATIVE_PROGRAM NODE_GAME RESOURCES MAP SCENARIO [GAME ARGS...]
"use strict";

const t = require("./support");

const [native, nodeGame, resources, map, scenario, ...extra] = process.argv.slice(2);
const TOLERANCE = 0.01;

function play(program, prefix) {
  const args = ["--headless", "--window", "1024x768", "--resources", resources, "--save-dir", t.freshDir("replay-save"),
    "--clock", "1700000000", "--level", map, ...extra, "--script", scenario, "--trace", "--json"];
  return prefix ? t.run(process.execPath, [prefix, ...args]) : t.run(program, args, {
    env: { ...process.env, SDL_AUDIODRIVER: "dummy" } });
}

// The largest difference of two real numbers found in `a` and `b`, or a
// text naming the first field that differs otherwise.
function differences(a, b, where, found) {
  if (typeof a === "number" && typeof b === "number" && !(Number.isInteger(a) && Number.isInteger(b))) {
    found.largest = Math.max(found.largest, Math.abs(a - b));
    return;
  }
  if (a === null || b === null || typeof a !== "object" || typeof b !== "object") {
    if (a !== b && !found.mismatch) found.mismatch = `${where}: ${JSON.stringify(a)} natively, ${JSON.stringify(b)} in node`;
    return;
  }
  const keys = Object.keys(a);
  if (keys.join() !== Object.keys(b).join() && !found.mismatch) {
    found.mismatch = `${where}: fields ${keys.join(",")} natively, ${Object.keys(b).join(",")} in node`;
    return;
  }
  for (const k of keys) {
    // The state hash covers the exact bits of every body; within the
    // tolerance the two may part, so it is compared only where the lines
    // are byte-identical (above).
    if (k === "state_hash") continue;
    differences(a[k], b[k], `${where}.${k}`, found);
  }
}

const want = play(native, null);
const got = play(null, nodeGame);
t.check(want.lines.length > 1, `the native run printed no trace:\n${want.stderr}`);
t.check(got.status === want.status, `exit status ${got.status} in node, ${want.status} natively:\n${got.stderr}`);
t.check(got.lines.length === want.lines.length, `${got.lines.length} lines in node, ${want.lines.length} natively`);
let firstDifferent = null;
let largest = 0;
for (let i = 0; i < want.lines.length; ++i) {
  if (want.lines[i] === got.lines[i]) continue;
  const found = { largest: 0, mismatch: null };
  differences(JSON.parse(want.lines[i]), JSON.parse(got.lines[i]), `line ${i + 1}`, found);
  t.check(!found.mismatch, found.mismatch);
  t.check(found.largest <= TOLERANCE, `line ${i + 1} differs by ${found.largest}:\n native: ${want.lines[i]}\n node:   ${got.lines[i]}`);
  if (firstDifferent === null) firstDifferent = i + 1;
  largest = Math.max(largest, found.largest);
}
const end = JSON.parse(want.lines[want.lines.length - 1]);
console.log(firstDifferent === null
  ? `${want.lines.length} lines byte-identical; both end at frame ${end.frame}, ${end.outcome}`
  : `${want.lines.length} lines alike, byte-identical up to line ${firstDifferent - 1}, real numbers within ` +
    `${largest.toPrecision(2)}; both end at frame ${end.frame}, ${end.outcome}`);
