// The page around the game: the canvas fills the window in landscape, and in
// a portrait window it becomes a 4:3 band across the middle with a hint to
// turn the phone (the game lays out on a fixed height, so a tall narrow
// screen would show only a sliver of the level). The canvas keeps its CSS
// size; SDL reads it on every resize and gives the canvas as many pixels as
// the device pixel ratio asks. The phone's back button (the browser's "back")
// reaches the game as the Escape key, and the page stays where it is.
"use strict";

var canvas = document.getElementById("canvas");

function layout() {
  var w = window.innerWidth, h = window.innerHeight;
  var portrait = h > w;
  var height = portrait ? Math.round(w * 3 / 4) : h;
  canvas.style.width = w + "px";
  canvas.style.height = height + "px";
  canvas.style.top = Math.round((h - height) / 2) + "px";
  document.getElementById("turn").style.display = portrait ? "block" : "none";
}
layout();
// Registered before SDL's own handler, so SDL reads the new size.
window.addEventListener("resize", layout);

function sendBackKey() {
  ["keydown", "keyup"].forEach(function (type) {
    var event = new KeyboardEvent(type, { key: "Escape", code: "Escape", bubbles: true });
    Object.defineProperty(event, "keyCode", { get: function () { return 27; } });
    Object.defineProperty(event, "which", { get: function () { return 27; } });
    window.dispatchEvent(event);
  });
}
history.replaceState({ brambleway: "base" }, "");
history.pushState({ brambleway: "game" }, "");
window.addEventListener("popstate", function () {
  history.pushState({ brambleway: "game" }, "");
  sendBackKey();
});

var Module = {
  canvas: canvas,
  setStatus: function (text) {
    var status = document.getElementById("status");
    status.textContent = text;
    status.style.display = text ? "block" : "none";
  },
  onRuntimeInitialized: function () { Module.setStatus(""); },
  onAbort: function (what) { Module.setStatus("Brambleway stopped: " + what); },
};
