// The page around the program: loads it and its data, presents its screen on the
// canvas, hands it the keys and taps given to the stage, and offers the controls.
//
// The program runs on its own (it sleeps inside the module between its steps). When
// it changed video memory or the colours it asks for an animation frame, and on that
// frame the player copies the screen onto the canvas; a still screen costs nothing.
// Every play (the first, a restart, a seek, other data files) is a new instance of the
// one compiled module; the instance it replaces is dropped and sleeps for good.
"use strict";

(() => {
  const SCREEN_WIDTH = 320;
  const SCREEN_HEIGHT = 200;
  // With motion reduced, the page starts paused here: the first card, faded in.
  const FIRST_CARD_SECONDS = 2;
  const CURSOR_HIDE_MS = 2000;
  // A key held when the notice appears repeats onto its focused button this long.
  const NOTICE_ARM_MS = 600;
  // The time beside the slider is brought up to date with the frames that change the
  // screen, at most this often, and on its own, on a still screen, this often: every
  // change of the page costs the browser a frame of its own.
  const CLOCK_WITH_FRAMES_MS = 100;
  const CLOCK_ALONE_MS = 1000;

  const $ = id => document.getElementById(id);
  const stage = $("stage");
  const canvas = $("screen");
  const context = canvas.getContext("2d", {alpha: false});
  const source = document.createElement("canvas");
  source.width = SCREEN_WIDTH;
  source.height = SCREEN_HEIGHT;
  const sourceContext = source.getContext("2d", {alpha: false});
  const image = sourceContext.createImageData(SCREEN_WIDTH, SCREEN_HEIGHT);
  const notice = $("notice");
  const noticeText = $("notice-text");
  const noticeDetail = $("notice-detail");
  const replayButton = $("replay");
  const retryButton = $("retry");
  const builtinButton = $("builtin");
  const builtinLink = $("builtin-set");
  const status = $("status");
  const hint = $("hint");
  const playButton = $("play");
  const restartButton = $("restart");
  const position = $("position");
  const timeText = $("time");
  const subtitlesButton = $("subtitles");
  const fullscreenButton = $("fullscreen");
  const fileInput = $("files");
  const subtitle = $("subtitle");
  const live = $("live");

  const site = window.INTRO_SITE || {data: [], version: ""};

  const STATUS_TEXT = {
    "loading": "Loading…",
    "playing": "Playing.",
    "paused": "Paused.",
    "awaiting key": "Tap or press a key to end.",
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
    paused: false,
    // Seconds from the start to the last frame; known once the first play started.
    length: null,
    // The program's clock, in seconds since the presentation started. A play that
    // starts later is at its moment at once, before it runs and while it catches up.
    seconds: () => {
      if (!current) return player.state === "loading" ? startSeconds : 0;
      if (!current.ready) return current.startSeconds;
      return Math.max(current.startSeconds, current.module._web_seconds());
    },
    tickCount: () => (current?.ready ? current.module._web_tick_count() : 0),
    // The English meaning of the caption on the screen, "" when none is.
    subtitle: "",
    // When the first frame with something on it reached the canvas (performance.now).
    firstContentMs: null,
    // Program instances started and not yet collected by the garbage collector: a
    // dropped one must leave nothing that keeps it.
    instancesAlive: 0,
    failed(message, detail) {
      fail(message, detail, {retry: true});
    },
    // What the inspector (inspect.js) builds on: the compiled program, the data files
    // of the play going on, and the player's pause and seek.
    program: () => program,
    dataFiles: () => playing.files,
    setPaused: paused => setPaused(paused),
    seek: seconds => seek(seconds),
  };
  window.introPlayer = player;

  // ---- what the page shows ------------------------------------------------------

  // When the notice's buttons appeared: a press begun before is not theirs.
  let noticeShownAt = -Infinity;
  let pointerDownAt = -Infinity;
  document.addEventListener("pointerdown", () => (pointerDownAt = performance.now()), true);

  function showNotice(text, {detail = "", replay = false, retry = false, builtin = false} = {}) {
    if (notice.hidden) noticeShownAt = performance.now();
    notice.hidden = false;
    noticeText.replaceChildren(...(Array.isArray(text) ? text : [text]));
    noticeDetail.hidden = !detail;
    noticeDetail.textContent = detail;
    replayButton.hidden = !replay;
    retryButton.hidden = !retry;
    builtinButton.hidden = !builtin;
    const first = [replayButton, retryButton, builtinButton].find(button => !button.hidden);
    if (first) first.focus();
  }

  function hideNotice() {
    notice.hidden = true;
  }

  // Whether a click on a notice's button was meant for it. The tap or key that ended
  // the final wait must not also press "Play again", which appears under the finger:
  // a touch's click comes after the program already ended, and a held key repeats.
  function meantForNotice(event) {
    if (event.detail > 0) return pointerDownAt >= noticeShownAt;
    return performance.now() - noticeShownAt >= NOTICE_ARM_MS;
  }

  function showStatus() {
    const state = player.state;
    const paused = player.paused && (state === "playing" || state === "awaiting key");
    status.textContent = paused ? STATUS_TEXT.paused : STATUS_TEXT[state] || state;
    hint.hidden = state !== "awaiting key";
    const name = player.paused ? "Play" : "Pause";
    playButton.setAttribute("aria-label", name);
    playButton.title = `${name} (Space on the presentation)`;
    playButton.querySelector(".play-icon").hidden = !player.paused;
    playButton.querySelector(".pause-icon").hidden = player.paused;
  }

  // A failure to start: the reason and what to do, in the page.
  function fail(message, detail = "", {retry = false, builtin = false} = {}) {
    player.state = "failed";
    player.history.push({state: "failed", seconds: player.seconds()});
    // Nothing plays on behind the message.
    dropCurrent();
    showStatus();
    showNotice(message, {detail, retry, builtin});
    console.error(detail ? detail.trimEnd() : message);
  }

  // ---- loading ------------------------------------------------------------------

  const loading = {done: 0, total: 0};

  function countLoaded() {
    loading.done += 1;
    if (player.state === "loading") {
      status.textContent = `Loading… ${loading.done} of ${loading.total} files`;
    }
  }

  class FetchFault extends Error {}

  // The answer for `url`, or a FetchFault naming it and what went wrong.
  async function fetchOk(url) {
    let response;
    try {
      response = await fetch(url);
    } catch {
      throw new FetchFault(`${url}: could not be fetched (the network or the server is down)`);
    }
    if (!response.ok) {
      const reason = response.statusText ? ` (${response.statusText})` : "";
      throw new FetchFault(`${url}: the server answered HTTP ${response.status}${reason}`);
    }
    return response;
  }

  async function fetchBytes(url) {
    const bytes = new Uint8Array(await (await fetchOk(url)).arrayBuffer());
    countLoaded();
    return bytes;
  }

  // The module compiled as it downloads, where the server names its type.
  async function compileProgram() {
    const response = await fetchOk("intro.wasm");
    const streams = WebAssembly.compileStreaming &&
      /^application\/wasm\b/.test(response.headers.get("Content-Type") || "");
    try {
      const compiled = streams
        ? await WebAssembly.compileStreaming(response)
        : await WebAssembly.compile(await response.arrayBuffer());
      countLoaded();
      return compiled;
    } catch (error) {
      throw new FetchFault(`intro.wasm: is damaged or not a WebAssembly module (${error.message})`);
    }
  }

  // The program's code, compiled once for all its plays.
  async function loadModule() {
    const [factory, compiled] = await Promise.all([
      fetchBytes("intro.js").then(
        bytes =>
          new Promise((resolve, reject) => {
            const script = document.createElement("script");
            script.src = URL.createObjectURL(new Blob([bytes], {type: "text/javascript"}));
            script.onload = () =>
              typeof createIntro === "function"
                ? resolve(createIntro)
                : reject(new FetchFault("intro.js: is not the program's script"));
            script.onerror = () => reject(new FetchFault("intro.js: could not be run"));
            document.head.append(script);
          }),
      ),
      compileProgram(),
    ]);
    return {factory, compiled};
  }

  async function loadBuiltinData() {
    const files = new Map();
    const results = await Promise.allSettled(
      site.data.map(async name => files.set(name, await fetchBytes(`data/${name}`))),
    );
    const faults = results.filter(result => result.status === "rejected");
    if (faults.length) throw new FetchFault(faults.map(result => result.reason.message).join("\n"));
    return files;
  }

  // ---- the plays ------------------------------------------------------------------

  let program = null;
  // Where the first play starts, shown while the page loads.
  let startSeconds = 0;
  let current = null;
  let builtinData = null;
  // The data of the play going on: the site's own, or the user's files.
  let playing = {files: null, label: "data", own: false};
  // Keys and taps given before the program could take them.
  const pendingKeys = [];

  const instances = new FinalizationRegistry(() => (player.instancesAlive -= 1));

  function dropCurrent() {
    if (!current) return;
    const module = current.module;
    module.introDropped = true;
    module.introDrop?.();
    current = null;
  }

  function startPlay(startSeconds = 0) {
    dropCurrent();
    const files = playing.files;
    const play = {ready: false, module: null, startSeconds};
    const module = {
      introRequest: {
        directory: "/data",
        label: playing.label,
        startSeconds,
        paused: player.paused || hiddenPause,
        needLength: player.length === null,
      },
      instantiateWasm(imports, receive) {
        WebAssembly.instantiate(program.compiled, imports).then(
          instance => {
            player.instancesAlive += 1;
            instances.register(instance, null);
            receive(instance, program.compiled);
          },
          error => fail("The program could not be started.", String(error), {retry: true}),
        );
        return {};
      },
      preRun: [
        () => {
          module.FS.mkdir("/data");
          for (const [name, bytes] of files) module.FS.writeFile(`/data/${name}`, bytes);
        },
      ],
      onRuntimeInitialized() {
        play.ready = true;
      },
      onIntroState(state, detail) {
        if (current === play) setState(state, detail);
      },
      onIntroLength(seconds) {
        player.length = seconds;
        position.max = String(seconds);
        refreshClock();
      },
      onIntroWords(kind, text) {
        if (current === play) showWords(kind, text);
      },
      onIntroFrameDue() {
        if (current === play) requestFrame();
      },
      onAbort(what) {
        if (current !== play) return;
        fail("The program stopped with an error. Retry plays it again from the start.",
             String(what ?? ""), {retry: true});
      },
      print: text => console.log(text),
      printErr: text => console.error(text),
    };
    play.module = module;
    current = play;
    player.shownSeconds = startSeconds;
    refreshClock();
    program.factory(module).catch(error => {
      if (current === play) fail("The program could not be started.", String(error), {retry: true});
    });
  }

  function setState(state, detail) {
    if (state === "failed") {
      if (playing.own) {
        fail("These files cannot be played:", detail, {builtin: true});
      } else {
        fail("The presentation cannot start: its data files are not usable.", detail,
             {retry: true});
      }
      return;
    }
    player.state = state;
    player.history.push({state, seconds: player.seconds()});
    if (state === "playing") {
      hideNotice();
      applyPause();
      for (const key of pendingKeys.splice(0)) sendKey(key);
      refreshClock();
    }
    if (state === "over") {
      showNotice(STATUS_TEXT.over, {replay: true});
      announce(STATUS_TEXT.over);
    }
    showStatus();
    requestFrame();
  }

  // ---- presenting -----------------------------------------------------------------

  let framePending = false;

  function requestFrame() {
    if (framePending || !current?.ready) return;
    framePending = true;
    requestAnimationFrame(present);
  }

  const shownPixels = new Uint32Array(image.data.buffer);

  // The rows and columns in which `fresh` differs from the screen on the canvas, or
  // null. Only they are drawn again: during a card's fade only its text changes, and
  // the browser then repaints only that part of the page.
  function changedBox(fresh) {
    let top = -1;
    let bottom = -1;
    let left = SCREEN_WIDTH;
    let right = -1;
    for (let y = 0; y < SCREEN_HEIGHT; y++) {
      const row = y * SCREEN_WIDTH;
      let x = 0;
      while (x < SCREEN_WIDTH && fresh[row + x] === shownPixels[row + x]) x++;
      if (x === SCREEN_WIDTH) continue;
      let end = SCREEN_WIDTH - 1;
      while (fresh[row + end] === shownPixels[row + end]) end--;
      if (top < 0) top = y;
      bottom = y;
      left = Math.min(left, x);
      right = Math.max(right, end);
    }
    if (top < 0) return null;
    return {x: left, y: top, width: right - left + 1, height: bottom - top + 1};
  }

  function draw(box) {
    if (canvas.width === SCREEN_WIDTH && canvas.height === SCREEN_HEIGHT) {
      context.putImageData(image, 0, 0, box.x, box.y, box.width, box.height);
      return;
    }
    const across = canvas.width / SCREEN_WIDTH;
    const down = canvas.height / SCREEN_HEIGHT;
    sourceContext.putImageData(image, 0, 0, box.x, box.y, box.width, box.height);
    context.imageSmoothingEnabled = false;
    context.drawImage(source, box.x, box.y, box.width, box.height,
                      box.x * across, box.y * down, box.width * across, box.height * down);
  }

  const WHOLE_SCREEN = {x: 0, y: 0, width: SCREEN_WIDTH, height: SCREEN_HEIGHT};

  function present() {
    framePending = false;
    if (!current?.ready) return;
    const module = current.module;
    const pointer = module._web_frame();
    if (pointer === 0) return;
    const fresh = new Uint32Array(module.HEAPU8.buffer, pointer, SCREEN_WIDTH * SCREEN_HEIGHT);
    const box = player.presented === 0 ? WHOLE_SCREEN : changedBox(fresh);
    shownPixels.set(fresh);
    if (box) draw(box);
    player.presented += 1;
    player.shownSeconds = module._web_frame_seconds();
    if (player.paused || performance.now() - clockRefreshed >= CLOCK_WITH_FRAMES_MS) refreshClock();
    if (player.firstContentMs === null && hasContent(image.data)) {
      player.firstContentMs = performance.now();
    }
  }

  function hasContent(rgba) {
    for (let i = 0; i < rgba.length; i += 4) {
      if (rgba[i] | rgba[i + 1] | rgba[i + 2]) return true;
    }
    return false;
  }

  // Sharp pixels: where the canvas's size on the screen is a whole number of device
  // pixels per screen pixel both ways, the browser enlarges it by whole blocks. Else
  // the canvas is enlarged by whole blocks, as large as fits (twice at the least), and
  // the browser brings it to its size smoothly: each pixel stays one sharp block, with
  // a blend only where two meet, and rows keep one height.
  function fitCanvas(deviceWidth, deviceHeight) {
    const across = deviceWidth / SCREEN_WIDTH;
    const down = deviceHeight / SCREEN_HEIGHT;
    const whole = Number.isInteger(across) && Number.isInteger(down);
    const block = scale => Math.max(2, Math.floor(scale));
    const width = whole ? SCREEN_WIDTH : SCREEN_WIDTH * block(across);
    const height = whole ? SCREEN_HEIGHT : SCREEN_HEIGHT * block(down);
    canvas.classList.toggle("sharp", !whole);
    if (canvas.width === width && canvas.height === height) return;
    canvas.width = width;
    canvas.height = height;
    // The last screen again, at the new size.
    if (player.presented) draw(WHOLE_SCREEN);
  }

  new ResizeObserver(([entry]) => {
    const box = entry.devicePixelContentBoxSize?.[0];
    if (box) {
      fitCanvas(box.inlineSize, box.blockSize);
    } else {
      const scale = window.devicePixelRatio || 1;
      fitCanvas(Math.round(entry.contentRect.width * scale),
                Math.round(entry.contentRect.height * scale));
    }
  }).observe(canvas);

  // ---- the controls ---------------------------------------------------------------

  function formatTime(seconds) {
    const whole = Math.max(0, seconds);
    const minutes = Math.floor(whole / 60);
    const rest = (whole - minutes * 60).toFixed(1).padStart(4, "0");
    return `${minutes}:${rest}`;
  }

  let clockTimer = 0;

  // The slider's thumb moves every second while playing.
  let sliderSecond = null;
  let clockRefreshed = 0;

  function refreshClock() {
    clockRefreshed = performance.now();
    // A program behind the virtual clock reaches the end a little after its length.
    const seconds = player.state === "failed"
      ? 0 : Math.min(player.seconds(), player.length ?? Infinity);
    const total = player.length === null ? "–:––.–" : formatTime(player.length);
    const running = player.state === "playing" && !player.paused;
    timeText.textContent = `${formatTime(seconds)} / ${total}`;
    const second = running ? Math.floor(seconds) : seconds;
    if (second !== sliderSecond && !position.matches(":active")) {
      sliderSecond = second;
      position.value = String(seconds);
      position.setAttribute("aria-valuetext", `${formatTime(seconds)} of ${total}`);
    }
    clearTimeout(clockTimer);
    if (running) clockTimer = setTimeout(refreshClock, CLOCK_ALONE_MS);
  }

  function sendKey(key) {
    if (!current?.ready || (player.state !== "playing" && player.state !== "awaiting key")) {
      if (player.state === "loading") pendingKeys.push(key);
      return;
    }
    current.module.ccall("web_key", null, ["string"], [key]);
    if (current.module.introKeyArrived) current.module.introKeyArrived();
  }

  // The pause of the program's clock, as the player asks for it (the button, Space, a
  // hidden tab).
  let hiddenPause = false;

  function applyPause() {
    if (!current?.ready || !current.module._web_set_paused) return;
    current.module._web_set_paused(player.paused || hiddenPause ? 1 : 0);
  }

  function setPaused(paused) {
    player.paused = paused;
    applyPause();
    showStatus();
    refreshClock();
  }

  function togglePause() {
    if (player.state === "over") return;
    setPaused(!player.paused);
  }

  function seek(seconds) {
    if (!program || !playing.files) return;
    const limit = player.length ?? Infinity;
    startPlay(Math.min(Math.max(0, seconds), limit));
  }

  function restart() {
    if (!program || !playing.files) return;
    startPlay(0);
  }

  playButton.addEventListener("click", togglePause);
  restartButton.addEventListener("click", restart);
  replayButton.addEventListener("click", event => {
    if (!meantForNotice(event)) return;
    player.paused = false;
    restart();
    showStatus();
    stage.focus();
  });
  retryButton.addEventListener("click", event => {
    if (meantForNotice(event)) location.reload();
  });
  const playBuiltin = event => {
    if (event.currentTarget === builtinButton && !meantForNotice(event)) return;
    if (!builtinData) return location.reload();
    playing = {files: builtinData, label: "data", own: false};
    builtinLink.hidden = true;
    restart();
    stage.focus();
  };
  builtinButton.addEventListener("click", playBuiltin);
  builtinLink.addEventListener("click", playBuiltin);

  let seekFrame = 0;
  position.addEventListener("input", () => {
    cancelAnimationFrame(seekFrame);
    seekFrame = requestAnimationFrame(() => seek(Number(position.value)));
  });

  subtitlesButton.addEventListener("click", () => {
    const on = subtitlesButton.getAttribute("aria-pressed") !== "true";
    subtitlesButton.setAttribute("aria-pressed", String(on));
    subtitle.hidden = !on;
  });

  // ---- full screen ----------------------------------------------------------------

  const fullscreenWorks = document.fullscreenEnabled && !!stage.requestFullscreen;
  fullscreenButton.hidden = !fullscreenWorks;

  function toggleFullscreen() {
    if (!fullscreenWorks) return;
    if (document.fullscreenElement) {
      document.exitFullscreen().catch(() => {});
    } else {
      stage.requestFullscreen().catch(() => {});
    }
  }

  fullscreenButton.addEventListener("click", toggleFullscreen);

  let cursorTimer = 0;
  function wakeCursor() {
    stage.classList.remove("idle");
    clearTimeout(cursorTimer);
    if (document.fullscreenElement === stage) {
      cursorTimer = setTimeout(() => stage.classList.add("idle"), CURSOR_HIDE_MS);
    }
  }
  stage.addEventListener("pointermove", wakeCursor);
  document.addEventListener("fullscreenchange", wakeCursor);
  // In full screen only the stage is seen: the focus stays on what can be seen.
  document.addEventListener("fullscreenchange", () => {
    if (document.fullscreenElement === stage && !stage.contains(document.activeElement)) {
      stage.focus();
    }
  });
  document.addEventListener("focusin", event => {
    if (document.fullscreenElement === stage && !stage.contains(event.target)) stage.focus();
  });

  // ---- keys and taps on the stage -------------------------------------------------

  // Keys the page leaves to the browser even on the stage.
  const BROWSER_KEYS = new Set(["Tab", "F5", "F6"]);

  stage.addEventListener("keydown", event => {
    if (event.target !== stage) return;  // the notice's buttons keep their keys
    if (event.key === "F11" || (event.altKey && event.key === "Enter")) {
      event.preventDefault();
      toggleFullscreen();
      return;
    }
    if (event.ctrlKey || event.metaKey || event.altKey || BROWSER_KEYS.has(event.key)) return;
    // At the final wait Space is a key like any other: it ends the wait.
    if (event.key === " " && player.state !== "awaiting key") {
      event.preventDefault();
      togglePause();
      return;
    }
    event.preventDefault();
    sendKey(event.key);
  });

  // A tap is a key; a mouse click only gives the stage the keys.
  stage.addEventListener("pointerup", event => {
    if (event.pointerType === "mouse" || event.target.closest("button")) return;
    stage.focus();
    sendKey("Enter");
  });
  stage.addEventListener("pointerdown", event => {
    if (!event.target.closest("button")) stage.focus();
  });
  let lastPointer = "mouse";
  stage.addEventListener("pointerdown", event => (lastPointer = event.pointerType));
  stage.addEventListener("dblclick", event => {
    if (lastPointer === "mouse" && !event.target.closest("#notice")) toggleFullscreen();
  });

  // ---- a hidden tab and reduced motion --------------------------------------------

  document.addEventListener("visibilitychange", () => {
    hiddenPause = document.hidden;
    applyPause();
  });
  hiddenPause = document.hidden;
  const reducedMotion = window.matchMedia?.("(prefers-reduced-motion: reduce)").matches;

  // ---- speaking ----------------------------------------------------------------------

  function announce(text) {
    live.textContent = text;
  }

  // A card's lines, or a caption's meaning ("" when it goes).
  function showWords(kind, text) {
    if (kind === "caption") {
      subtitle.textContent = text;
      player.subtitle = text;
      if (text) announce(`Caption: ${text}`);
      return;
    }
    const lines = text.split("\n").map(line => line.trim()).filter(Boolean);
    announce(lines.join(". "));
  }

  // ---- your own files -------------------------------------------------------------

  // The entries of a .zip archive as name -> bytes (stored or deflated entries).
  async function unzip(bytes) {
    const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
    let end = bytes.length - 22;
    while (end >= 0 && view.getUint32(end, true) !== 0x06054b50) end -= 1;
    if (end < 0) throw new Error("is not a .zip archive");
    const count = view.getUint16(end + 10, true);
    let at = view.getUint32(end + 16, true);
    const files = new Map();
    for (let i = 0; i < count; i++) {
      if (view.getUint32(at, true) !== 0x02014b50) throw new Error("has a damaged directory");
      const method = view.getUint16(at + 10, true);
      const packed = view.getUint32(at + 20, true);
      const nameLength = view.getUint16(at + 28, true);
      const extra = view.getUint16(at + 30, true);
      const comment = view.getUint16(at + 32, true);
      const local = view.getUint32(at + 42, true);
      const name = new TextDecoder().decode(bytes.subarray(at + 46, at + 46 + nameLength));
      at += 46 + nameLength + extra + comment;
      if (name.endsWith("/")) continue;
      const start = local + 30 + view.getUint16(local + 26, true) + view.getUint16(local + 28, true);
      const data = bytes.subarray(start, start + packed);
      if (data.length !== packed) throw new Error(`is cut short in ${name}`);
      if (method === 0) {
        files.set(name, data);
      } else if (method === 8) {
        const stream = new Blob([data]).stream().pipeThrough(new DecompressionStream("deflate-raw"));
        files.set(name, new Uint8Array(await new Response(stream).arrayBuffer()));
      } else {
        throw new Error(`packs ${name} in a way this page cannot unpack (method ${method})`);
      }
    }
    return files;
  }

  // The data files among `chosen` (File objects), by the names the program reads.
  async function readOwnFiles(chosen) {
    const wanted = new Map(site.data.map(name => [name.toLowerCase(), name]));
    const files = new Map();
    const ignored = [];
    const take = (path, bytes) => {
      const base = path.split(/[\\/]/).pop();
      const name = wanted.get(base.toLowerCase());
      if (name) files.set(name, bytes);
      else ignored.push(base);
    };
    for (const file of chosen) {
      const bytes = new Uint8Array(await file.arrayBuffer());
      if (/\.zip$/i.test(file.name)) {
        try {
          for (const [path, entry] of await unzip(bytes)) take(path, entry);
        } catch (error) {
          throw new Error(`${file.name}: ${error.message}`);
        }
      } else {
        take(file.name, bytes);
      }
    }
    return {files, ignored};
  }

  async function playOwnFiles(chosen) {
    if (!chosen.length || !program) return;
    let own;
    try {
      own = await readOwnFiles(chosen);
    } catch (error) {
      fail("These files cannot be played:", error.message, {builtin: true});
      return;
    }
    playing = {files: own.files, label: ".", own: true};
    builtinLink.hidden = false;
    startPlay(0);
    stage.focus();
    if (own.ignored.length) console.log(`Not data files, left out: ${own.ignored.join(", ")}`);
  }

  fileInput.addEventListener("change", () => {
    playOwnFiles([...fileInput.files]);
    fileInput.value = "";
  });
  document.addEventListener("dragover", event => {
    event.preventDefault();
    document.body.classList.add("dropping");
  });
  document.addEventListener("dragleave", () => document.body.classList.remove("dropping"));
  document.addEventListener("drop", event => {
    event.preventDefault();
    document.body.classList.remove("dropping");
    playOwnFiles([...(event.dataTransfer?.files || [])]);
  });

  // ---- start ------------------------------------------------------------------------

  function serveCommand() {
    const folder = decodeURIComponent(location.pathname.replace(/\/[^/]*$/, "")) || ".";
    return `python3 -m http.server --bind 127.0.0.1 8000 --directory '${folder}'`;
  }

  function startTime() {
    const match = /(?:^#|&)t=(\d+(?:\.\d+)?)/.exec(location.hash);
    return match ? Number(match[1]) : null;
  }

  async function start() {
    stage.focus();
    showStatus();
    refreshClock();
    if (location.protocol === "file:") {
      const command = document.createElement("code");
      command.textContent = serveCommand();
      fail(["This page cannot run from a file on disk. Serve its folder and open its address: ",
            command, ", then open http://127.0.0.1:8000/ ."]);
      return;
    }
    if (typeof WebAssembly !== "object" || typeof WebAssembly.compile !== "function") {
      fail("This browser cannot run WebAssembly, which the presentation needs. " +
           "Any current browser can; one with WebAssembly turned off cannot.");
      return;
    }
    loading.total = site.data.length + 2;
    const at = startTime();
    player.paused = Boolean(reducedMotion);
    startSeconds = at ?? (player.paused ? FIRST_CARD_SECONDS : 0);
    refreshClock();
    try {
      const [loaded, data] = await Promise.all([loadModule(), loadBuiltinData()]);
      program = loaded;
      builtinData = data;
    } catch (error) {
      if (!(error instanceof FetchFault)) throw error;
      fail("The presentation could not be loaded. Retry when the server is reachable.",
           error.message, {retry: true});
      return;
    }
    playing = {files: builtinData, label: "data", own: false};
    startPlay(startSeconds);
    if ("serviceWorker" in navigator) {
      navigator.serviceWorker.register("sw.js").catch(error => console.log(String(error)));
    }
  }

  window.addEventListener("hashchange", () => {
    const at = startTime();
    if (at !== null) seek(at);
  });
  window.addEventListener("unhandledrejection", event => {
    if (typeof WebAssembly === "object" && event.reason instanceof WebAssembly.RuntimeError) {
      fail("The program stopped with an error. Retry plays it again from the start.",
           String(event.reason), {retry: true});
    }
  });

  start();
})();
