// Presents the program's screen on the canvas and hands it the page's keys.
//
// The program runs on its own (it sleeps inside the module between its steps). When
// it changed video memory or the colours it asks for an animation frame, and on that
// frame the player copies the screen onto the canvas; a still screen costs nothing.
"use strict";

(() => {
  const SCREEN_WIDTH = 320;
  const SCREEN_HEIGHT = 200;

  const stage = document.getElementById("stage");
  const canvas = document.getElementById("screen");
  const context = canvas.getContext("2d", {alpha: false});
  const image = context.createImageData(SCREEN_WIDTH, SCREEN_HEIGHT);
  const notice = document.getElementById("notice");
  const noticeText = document.getElementById("notice-text");
  const noticeDetail = document.getElementById("notice-detail");
  const replay = document.getElementById("replay");
  const status = document.getElementById("status");

  const STATUS_TEXT = {
    "loading": "Loading…",
    "playing": "Playing. A key pressed now ends the last scene when it comes.",
    "awaiting key": "Press a key to end.",
    "over": "The presentation is over.",
    "failed": "The presentation cannot start.",
  };

  const player = {
    state: "loading",
    // Every state the program reported, in order, with the program's clock then.
    history: [],
    // Frames put on the canvas so far.
    presented: 0,
    // The moment of the program's clock, in seconds, whose screen the canvas shows.
    shownSeconds: 0,
    // The program's clock, in seconds since the presentation started.
    seconds: () => (runtimeReady ? Module._web_seconds() : 0),
    tickCount: () => (runtimeReady ? Module._web_tick_count() : 0),
    failed(message) {
      setState("failed", message);
    },
  };
  window.introPlayer = player;
  let runtimeReady = false;

  function setState(state, detail) {
    player.state = state;
    player.history.push({state, seconds: player.seconds()});
    status.textContent = STATUS_TEXT[state] || state;
    const ended = state === "over" || state === "failed";
    notice.hidden = !ended;
    noticeText.textContent = STATUS_TEXT[state] || "";
    noticeDetail.hidden = !detail;
    noticeDetail.textContent = detail || "";
    replay.hidden = state !== "over";
    if (state === "failed" && detail) console.error(detail.trimEnd());
    if (state === "over") replay.focus();
    requestFrame();
  }

  let framePending = false;

  function requestFrame() {
    if (framePending || !runtimeReady) return;
    framePending = true;
    requestAnimationFrame(present);
  }

  function present() {
    framePending = false;
    const pointer = Module._web_frame();
    if (pointer !== 0) {
      image.data.set(Module.HEAPU8.subarray(pointer, pointer + image.data.length));
      context.putImageData(image, 0, 0);
      player.presented += 1;
      player.shownSeconds = Module._web_frame_seconds();
    }
  }

  function toggleFullscreen() {
    if (document.fullscreenElement) {
      document.exitFullscreen();
    } else if (stage.requestFullscreen) {
      stage.requestFullscreen().catch(() => {});
    }
  }

  document.getElementById("fullscreen").addEventListener("click", toggleFullscreen);

  replay.addEventListener("click", () => {
    if (Module.introReplay) Module.introReplay();
  });

  document.addEventListener("keydown", event => {
    if (event.key === "F11" || (event.altKey && event.key === "Enter")) {
      event.preventDefault();
      toggleFullscreen();
      return;
    }
    // The browser's own shortcuts stay the browser's.
    if (event.ctrlKey || event.metaKey) return;
    if (player.state !== "playing" && player.state !== "awaiting key") return;
    event.preventDefault();
    Module.ccall("web_key", null, ["string"], [event.key]);
    if (Module.introKeyArrived) Module.introKeyArrived();
  });

  window.Module = {
    onIntroState: setState,
    onIntroFrameDue: requestFrame,
    onRuntimeInitialized() {
      runtimeReady = true;
    },
    print: text => console.log(text),
    printErr: text => console.error(text),
  };
})();
