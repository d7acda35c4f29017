// Runs inside the game's module before it starts (emcc --pre-js): the game's
// command line from the page address, and the save folder kept in the
// browser's IndexedDB.
//
// Command line: every `arg` parameter of the address is one argument, in
// order (index.html?arg=--level&arg=World/World_1/level_1_1.tmx, or
// ?arg=save&arg=get&arg=gold for the saved-data tool); the asset pack
// (/Resources) and the save folder (/save) are given unless the address names
// its own. The page's file system is Module.FS.
//
// Saves: /save is a memory file system mounted over IndexedDB. It is read
// from there before the game starts, and the game calls persistSaveFolder()
// after every finished change (the store's atomic rename, a damaged store set
// aside). A copy is one IndexedDB transaction, so the stored folder is always
// the one before or the one after a change; a change made while a copy runs
// is copied right after it. whenSavesPersisted() resolves once nothing is
// left to copy.

Module["arguments"] = (function () {
  var given = new URLSearchParams(location.search).getAll("arg");
  var saveTool = given[0] === "save";
  var args = saveTool ? [given.shift()] : [];
  if (!saveTool && given.indexOf("--resources") < 0) args.push("--resources", "/Resources");
  if (given.indexOf("--save-dir") < 0) args.push("--save-dir", "/save");
  return args.concat(given);
})();

var brambleSaves = {
  dir: "/save",
  running: false,
  again: false,
  waiting: [],
  // What each file held when the last copy started: IndexedDB stores a file
  // whose time stamp changed, and two writes can fall in one millisecond.
  seen: {},
};

Module["preRun"] = Module["preRun"] || [];
Module["preRun"].push(function () {
  FS.mkdir(brambleSaves.dir);
  FS.mount(IDBFS, {}, brambleSaves.dir);
  addRunDependency("saves");
  FS.syncfs(true, function (error) {
    if (error) err("saves: the browser's store cannot be read (" + error + "); starting without it");
    removeRunDependency("saves");
  });
});

function brambleSameBytes(a, b) {
  if (!a || a.length !== b.length) return false;
  for (var i = 0; i < a.length; ++i) {
    if (a[i] !== b[i]) return false;
  }
  return true;
}

// Moves the time stamp of every file changed since the last copy past the
// one that copy saw, so that this copy cannot take it for unchanged.
function brambleNudgeChangedFiles(dir) {
  FS.readdir(dir).forEach(function (name) {
    if (name === "." || name === "..") return;
    var path = dir + "/" + name;
    var stat = FS.stat(path);
    if (FS.isDir(stat.mode)) return brambleNudgeChangedFiles(path);
    var data = FS.readFile(path);
    var stamp = stat.mtime.getTime();
    var before = brambleSaves.seen[path];
    if (before && stamp <= before.stamp && !brambleSameBytes(before.data, data)) {
      stamp = before.stamp + 1;
      FS.utime(path, stamp, stamp);
    }
    brambleSaves.seen[path] = { stamp: stamp, data: data };
  });
}

Module["persistSaveFolder"] = function () {
  if (brambleSaves.running) {
    brambleSaves.again = true;
    return;
  }
  brambleSaves.running = true;
  brambleNudgeChangedFiles(brambleSaves.dir);
  FS.syncfs(false, function (error) {
    brambleSaves.running = false;
    if (error) err("saves: the browser's store refused the save folder (" + error + ")");
    if (brambleSaves.again) {
      brambleSaves.again = false;
      Module["persistSaveFolder"]();
      return;
    }
    var waiting = brambleSaves.waiting;
    brambleSaves.waiting = [];
    waiting.forEach(function (resolve) { resolve(); });
  });
};

Module["whenSavesPersisted"] = function () {
  if (!brambleSaves.running) return Promise.resolve();
  return new Promise(function (resolve) { brambleSaves.waiting.push(resolve); });
};
