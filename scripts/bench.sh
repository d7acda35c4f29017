#!/usr/bin/env bash
# Builds the benchmark programs (bench/*Bench.cpp) in a release build in
# build/bench, with the asset pack they run on, runs each of them and prints
# the ratios the speed goals are stated in (see docs/bench.md).
# Arguments go to every program, e.g. --benchmark_repetitions=5 or
# --benchmark_filter=BM_Play. Results stay in build/bench/results/*.json.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
BUILD=build/bench
cmake -S . -B "$BUILD" -DCMAKE_BUILD_TYPE=Release -DBRAMBLEWAY_SANITIZE=OFF >/dev/null
cmake --build "$BUILD" --target asset_pack -j"$(nproc)"

mkdir -p "$BUILD/results"
rm -f "$BUILD"/results/*.json
failed=()
for src in bench/*Bench.cpp; do
  name=$(basename "$src" .cpp)
  if ! cmake --build "$BUILD" --target "$name" -j"$(nproc)"; then
    failed+=("$name (did not build)")
    continue
  fi
  echo "== $name"
  if ! "$BUILD/bench/$name" --benchmark_out="$BUILD/results/$name.json" --benchmark_out_format=json "$@"; then
    failed+=("$name (failed while running)")
  fi
done

python3 - "$BUILD/results" <<'EOF'
import glob, json, os, sys

# Each ratio pairs two runs of the same program (the parse is measured by two
# programs: PlaySceneBench's is read last). With repetitions, the medians.
runs = {}
for path in sorted(glob.glob(os.path.join(sys.argv[1], "*.json")), key=lambda p: "PlayScene" in p):
    with open(path) as f:
        text = f.read()
        # A program whose benchmarks the filter left out writes nothing.
        found = json.loads(text).get("benchmarks", []) if text.strip() else []
    for b in found:
        if b.get("run_type", "iteration") == "iteration" and not b.get("error_occurred"):
            runs[b.get("run_name", b["name"])] = b
    for b in found:
        if b.get("aggregate_name") == "median":
            runs[b["run_name"]] = b

def run(name):
    # Manual and real-time runs carry a suffix ("BM_X/manual_time").
    for key in (name, name + "/manual_time", name + "/real_time"):
        if key in runs:
            return runs[key]
    # Runs of a fixed count of iterations are named by it too
    # ("BM_X/iterations:15/manual_time").
    for key, b in runs.items():
        parts = key[len(name):].split("/")[1:] if key.startswith(name + "/") else []
        if parts and parts[0].startswith("iterations:") and all(
                p.startswith("iterations:") or p in ("manual_time", "real_time") for p in parts):
            return b
    return None

def us(name):
    b = runs.get(name) or run(name)
    if not b:
        return None
    scale = {"ns": 1e-3, "us": 1.0, "ms": 1e3, "s": 1e6}[b.get("time_unit", "ns")]
    return b["real_time"] * scale

def verdict(ratio, goal):
    return "within the goal" if ratio <= goal else "OVER the goal"

print("\n== Ratios")
update = run("BM_PlaySceneUpdate")
if update and "update_per_step" in update:
    r = update["update_per_step"]
    print(f"play scene update / its own b2World::Step: {r:.2f}  (update {us('BM_PlaySceneUpdate'):.1f} us, "
          f"step {update['step_us']:.1f} us, {int(update['bodies'])} bodies; goal <= 2: {verdict(r, 2)})")
    print(f"  the update's own share {update['game_us']:.1f} us a frame; longest step {update['step_max_us']:.0f} us")
    if us("BM_WorldStepInPlay"):
        print(f"  update / step benchmark of the same frames: {us('BM_PlaySceneUpdate') / us('BM_WorldStepInPlay'):.2f}")
    if us("BM_PlaySceneFrame"):
        print(f"  a whole frame (timers, actions, update, drawing): {us('BM_PlaySceneFrame'):.1f} us")
else:
    print("play scene update: not measured")
scaled = sorted((n for n in runs if n.startswith("BM_ScaledUpdate/")), key=lambda n: int(n.split("/")[1]))
if scaled:
    cells = ", ".join(f"{n.split('/')[1]}x {runs[n]['update_per_step']:.2f} ({runs[n]['game_us']:.0f} us own)"
                      for n in scaled)
    worst = max(runs[n]["update_per_step"] for n in scaled)
    print(f"update / its own step, the bench level laid side by side: {cells}; goal <= 1.2 at every size: "
          f"{verdict(worst, 1.2)}")
steady = run("BM_SteadyLevelFrames")
if steady and "allocs_per_frame" in steady:
    print(f"heap allocations per frame, level 1-5's solution, frames 300 to 1500: {steady['allocs_per_frame']:.2f} "
          f"(most in one frame {int(steady['allocs_max'])}, {int(steady['frames_allocating'])} frames allocate; "
          f"goal 0: {verdict(steady['allocs_per_frame'], 0)})")
calls = run("BM_ShippedLevelDrawCalls")
if calls and "worst_extra_calls" in calls:
    print(f"draw calls beyond the distinct textures, worst shipped level: +{int(calls['worst_extra_calls'])} "
          f"(at most {int(calls['max_draw_calls'])} calls, {int(calls['max_textures'])} textures, "
          f"{int(calls['levels'])} levels; goal <= +2: {verdict(calls['worst_extra_calls'], 2)})")
# The first load parses the map; a reload of the unchanged file may share the
# form the TMX map parsed last time. Both are stated against the goal.
builds = (("BM_BuildLevelFirstLoad", "first load of the level"), ("BM_BuildLevel", "reload of the same level"))
for name, label in builds:
    if us(name) and us("BM_ParseLevelXml"):
        r = us(name) / us("BM_ParseLevelXml")
        print(f"{label} / pugixml parse: {r:.1f}  (build {us(name):.0f} us, "
              f"parse {us('BM_ParseLevelXml'):.0f} us; goal <= 5: {verdict(r, 5)})")
        # Each build against a parse of its map right after it: steadier on a busy machine.
        paired = run(name)
        if paired and "build_per_parse" in paired:
            print(f"  each build / a parse right after it: {paired['build_per_parse']:.1f} "
                  f"(parse {paired['parse_us']:.0f} us; goal <= 5: {verdict(paired['build_per_parse'], 5)})")
    else:
        print(f"{label}: not measured")
if us("BM_LoadTiledMapFresh"):
    print(f"  the engine's TMX map, first load: {us('BM_LoadTiledMapFresh'):.0f} us")
if us("BM_LoadTiledMap") and us("BM_ReadLevelMap"):
    print(f"  the engine's TMX map, reload: {us('BM_LoadTiledMap'):.0f} us, "
          f"reloaded map read into LevelMap: {us('BM_ReadLevelMap'):.0f} us")
for name, label in (("BM_DigFrames", "dig"), ("BM_DrillFrames", "drill"), ("BM_ClawFrames", "claw")):
    b = run(name)
    if b and "worst_frame_us" in b:
        print(f"{label}: worst frame {b['worst_frame_us']:.0f} us (its update {b['its_update_us']:.0f} us, "
              f"its step {b['its_step_us']:.0f} us), worst update {b['worst_update_us']:.0f} us, "
              f"mean step {b['mean_step_us']:.0f} us; budget 16667 us: {verdict(b['worst_frame_us'], 16667)}")
if us("BM_SdlContentUnclipped") and us("BM_SdlContentClipped"):
    r = us("BM_SdlContentClipped") / us("BM_SdlContentUnclipped")
    print(f"window clip pass / the same content unclipped: {r:.2f}  (clipped {us('BM_SdlContentClipped'):.0f} us, "
          f"unclipped {us('BM_SdlContentUnclipped'):.0f} us; goal <= 2: {verdict(r, 2)})")
startup = run("BM_StartupToMainMenu")
if startup and "ratio" in startup:
    over = startup["overrun_ms"]
    print(f"start-up to the main menu / its written timers: {startup['ratio']:.4f}  (timers {startup['timers_ms'] / 1e3:.1f} s, "
          f"beyond them {over:.1f} ms; goal < 50 ms: {verdict(over, 50)}; the frames that loaded atlases: "
          f"{startup['atlas_ms']:.0f} ms of work)")
    atlases = sorted((n for n in runs if n.startswith("BM_LoadListedAtlas/")), key=lambda n: int(n.split("/")[1]))
    if atlases:
        print("  each listed atlas alone: " + ", ".join(f"{runs[n].get('label', n)} {us(n) / 1e3:.2f} ms" for n in atlases))
else:
    print("start-up to the main menu: not measured")
launch = run("BM_LevelLaunchOverBareLaunch")
if launch and "extra_ms" in launch:
    print(f"headless --level level_1_5 --frames 1 / --frames 1: {launch['ratio']:.2f}  (level {launch['level_ms']:.0f} ms, "
          f"bare {launch['bare_ms']:.0f} ms, +{launch['extra_ms']:.0f} ms; goal <= +30 ms: {verdict(launch['extra_ms'], 30)})")
splash = run("BM_WindowedSplashOverBareSdl")
if splash and "extra_ms" in splash:
    print(f"windowed first splash frame / a bare SDL program drawing the same pictures: {splash['ratio']:.2f}  "
          f"(game {splash['game_ms']:.0f} ms, bare {splash['bare_ms']:.0f} ms, +{splash['extra_ms']:.0f} ms; "
          f"goal <= +50 ms: {verdict(splash['extra_ms'], 50)})")
memory = run("BM_WindowedLevelPeakMemory")
if memory and "ratio" in memory:
    print(f"peak memory, level 1-5 in a window for 600 frames / its pictures uploaded by a bare SDL program: "
          f"{memory['ratio']:.2f}  (game {memory['game_mib']:.0f} MiB, bare {memory['bare_mib']:.0f} MiB; "
          f"goal <= 1.2: {verdict(memory['ratio'], 1.2)})")
    print(f"  the bare program showing them for the same 600 frames: {memory['bare_shown_mib']:.0f} MiB "
          f"(game / that: {memory['ratio_shown']:.2f}, goal <= 1.2: {verdict(memory['ratio_shown'], 1.2)}); "
          f"{int(memory['pictures'])} pictures, "
          f"{memory['picture_mib']:.0f} MiB of pixels")
for family in ("BM_QueueQuads", "BM_SceneDraw", "BM_SdlQueueQuads"):
    rows = sorted((n for n in runs if n.startswith(family + "/")), key=lambda n: -int(n.split("/")[1]))
    if not rows:
        continue
    base = us(rows[0])
    cells = ", ".join(f"{int(runs[n]['draw_calls'])} calls {us(n):.0f} us (x{us(n) / base:.2f})" for n in rows)
    print(f"{family}, 2000 quads: {cells}")
EOF

if [ ${#failed[@]} -gt 0 ]; then
  printf 'Not measured: %s\n' "${failed[@]}" >&2
  exit 1
fi
