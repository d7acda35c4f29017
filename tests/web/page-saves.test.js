// The page keeps the game's settings store in the browser's IndexedDB with
// the native store's rules: what the game wrote survives a reload; a damaged
// store is set aside (kept, also across reloads) and read as empty; a
// temporary file left by an interrupted write never wins over the store.
// The saved-data tool (`save get` / `save set`) of the page's own game reads
// and writes the store, as it does on the desktop.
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

    // A damaged store: set aside, read as empty, and the set-aside copy lasts.
    await tamper(game, { [STORE]: "{\"format\": \"brambleway-settings\", \"vers" });
    said = await saveTool(game, server, ["get", "gold"]);
    t.check(said.includes("0"), `gold from a damaged store: ${said.join(" | ")}`);
    t.check(said.some((l) => l.includes("kept as /save/UserDefault.json.damaged")), `no set-aside line: ${said.join(" | ")}`);
    said = await saveTool(game, server, ["set", "gold", "7"]);
    let files = await folder(game);
    t.check(files["UserDefault.json.damaged"] === "{\"format\": \"brambleway-settings\", \"vers",
      `the damaged store was not kept: ${Object.keys(files).join(", ")}`);
    said = await saveTool(game, server, ["get", "gold"]);
    t.check(said.includes("7"), `gold written after the damage: ${said.join(" | ")}`);

    // A newer temporary left by an interrupted write: the store still rules,
    // and the leftover goes.
    const good = (await folder(game))["UserDefault.json"];
    await tamper(game, { [STORE + ".tmp-Ab12Cd"]: good.replace("\"7\"", "\"999\"") });
    said = await saveTool(game, server, ["get", "gold"]);
    t.check(said.includes("7") && !said.includes("999"), `gold beside a leftover temporary: ${said.join(" | ")}`);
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
