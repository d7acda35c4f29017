// The page keeps the game's settings store in the browser's IndexedDB with
// the native store's rules: what the game wrote survives a reload; a damaged
// store reads as the previous good copy kept beside it, and is set aside
// (kept, across reloads too) at the next write; a temporary file left by an
// interrupted write never wins over the store and goes at the next write.
// The page's own saved-data tool (`save get` / `save set`) reads and writes
// the store, as it does on the desktop.
//
//   node page-saves.test.js
"use strict";

const t = require("./support");

const STORE = "/save/UserDefault.json";

// Runs the page's saved-data tool and waits until the save folder is in
// IndexedDB; the tool's printed lines.
async function saveTool(game, server, args) {
  await t.goTo(game, server, ["save", ...args]);
  await game.page.waitForFunction(() => typeof Module !== "undefined" && Module.calledRun, { timeout: 60000 });
  await game.page.evaluate(() => Module.whenSavesPersisted());
  return game.lines.filter((l) => !l.startsWith("Failed to load resource"));
}

// Changes the save folder behind the game's back, as a crash or a damaged
// disk would, and stores the folder as it then is.
async function tamper(game, files) {
  await game.page.evaluate((f) => {
    for (const [name, text] of Object.entries(f)) Module.FS.writeFile(name, text);
    Module.persistSaveFolder();
    return Module.whenSavesPersisted();
  }, files);
}

async function folder(game) {
  return game.page.evaluate(() => {
    const out = {};
    for (const name of Module.FS.readdir("/save")) {
      if (name !== "." && name !== "..") out[name] = Module.FS.readFile("/save/" + name, { encoding: "utf8" });
    }
    return out;
  });
}

async function main() {
  const server = await t.serve();
  const browser = await t.launchBrowser();
  try {
    const game = await t.openGame(browser, server, [], 1024, 768);

    await saveTool(game, server, ["set", "gold", "345"]);
    let said = await saveTool(game, server, ["get", "gold"]);
    t.check(said.includes("345"), `gold after a reload: ${said.join(" | ")}`);
    await saveTool(game, server, ["set", "gold", "500"]);
    let files = await folder(game);
    t.check("UserDefault.json.previous" in files, `no previous copy beside the store: ${Object.keys(files).join(", ")}`);

    // A damaged store: read as the store before the last write.
    const garbage = "{\"format\": \"brambleway-settings\", \"vers";
    await tamper(game, { [STORE]: garbage });
    said = await saveTool(game, server, ["get", "gold"]);
    t.check(said.includes("345"), `gold from a damaged store: ${said.join(" | ")}`);
    // The next write sets it aside, and the set-aside copy lasts.
    said = await saveTool(game, server, ["set", "gold", "7"]);
    t.check(said.some((l) => l.includes("kept as /save/UserDefault.json.damaged")), `no set-aside line: ${said.join(" | ")}`);
    said = await saveTool(game, server, ["get", "gold"]);
    files = await folder(game);
    t.check(said.includes("7"), `gold written after the damage: ${said.join(" | ")}`);
    t.check(files["UserDefault.json.damaged"] === garbage, `the damaged store was not kept: ${Object.keys(files).join(", ")}`);

    // A newer temporary left by an interrupted write: the store still rules,
    // and the leftover goes at the next write.
    await tamper(game, { [STORE + ".tmp-Ab12Cd"]: files["UserDefault.json"].replace(/7/g, "9") });
    said = await saveTool(game, server, ["get", "gold"]);
    t.check(said.includes("7"), `gold beside a leftover temporary: ${said.join(" | ")}`);
    await saveTool(game, server, ["set", "gold", "8"]);
    said = await saveTool(game, server, ["get", "gold"]);
    files = await folder(game);
    t.check(said.includes("8"), `gold after the leftover: ${said.join(" | ")}`);
    t.check(!Object.keys(files).some((n) => n.includes(".tmp-")), `a leftover stayed: ${Object.keys(files).join(", ")}`);
    console.log(`saves kept by the browser: ${Object.keys(files).join(", ")}`);
  } finally {
    await browser.close();
    server.close();
  }
}

main().catch((e) => {
  console.error(e.stack || String(e));
  process.exit(1);
});
