// The page around the program: loads it and its data, presents its screen on the
// canvas, hands it the keys and taps given to the stage, and offers the controls.
//
// The program runs on its own (it sleeps inside the module between its steps). When
// it changed video memory or the colours it asks to be presented, and as soon as it
// sleeps the player copies the screen onto the canvas; a still screen costs nothing.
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
  // While playing, the time beside the slider moves on at each whole second of the
  // presentation (a little after it, so that it reads that second), as the slider
  // does; paused or sought, it shows the moment to the tenth. Each change of the
  // page's text costs the browser a frame, and one that comes with a frame of the
  // screen widens what that frame redraws to take in the controls.
  const CLOCK_LATE_MS = 2;

  const $ = id => document.getElementById(id);
  const stage = $("stage");
  const canvas = $("screen");
  // Desynchronized, the canvas's frames go to the compositor on their own, without a
  // commit of the whole page: a screen that changes at every retrace (a card fading)
  // costs the page's renderer less.
  const context = canvas.getContext("2d", {alpha: false, desynchronized: true});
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
  const dataSet = $("data-set");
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
    formatTime: (seconds, digits) => formatTime(seconds, digits),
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

  // A download that gets nothing for this long is given up, naming the file.
  const STALL_MS = 10_000;

  // What went wrong with a file of the site, and how: `kind` is "unreachable",
  // "stalled", "missing", "server", "cut short", "damaged" or "unreadable".
  class FetchFault extends Error {
    constructor(message, kind) {
      super(message);
      this.kind = kind;
    }
  }

  const LOAD_FAULT_TEXT = {
    unreachable: "The presentation could not be loaded: the server cannot be reached. Retry when it can.",
    stalled: "The presentation could not be loaded: the server stopped sending a file. Retry may help.",
    "cut short": "The presentation could not be loaded: a file came cut short. Retry may help.",
    missing: "The presentation could not be loaded: a file of it is not on the server.",
    server: "The presentation could not be loaded: the server failed to give a file.",
    damaged: "The presentation could not be loaded: its program is damaged.",
    unreadable: "The presentation could not be loaded: its data files cannot be read.",
  };

  // The answer for `url`, or a FetchFault naming it and what went wrong. Its body
  // fails with a FetchFault too, which it keeps as `fault`, when the connection
  // closes early or nothing comes for STALL_MS.
  async function fetchOk(url) {
    // index.html may have started it already, before this script came.
    const early = window.introDownloads?.get(url);
    window.introDownloads?.delete(url);
    const abort = early?.abort ?? new AbortController();
    let timer = 0;
    let stalled = false;
    const stallFault = () =>
      new FetchFault(`${url}: nothing came from the server for ${STALL_MS / 1000} s`, "stalled");
    const watch = () => {
      clearTimeout(timer);
      timer = setTimeout(() => {
        stalled = true;
        abort.abort();
      }, STALL_MS);
    };
    watch();
    let response;
    try {
      response = await (early?.response ?? fetch(url, {signal: abort.signal}));
    } catch {
      clearTimeout(timer);
      if (stalled) throw stallFault();
      throw new FetchFault(`${url}: the server cannot be reached`, "unreachable");
    }
    if (!response.ok) {
      clearTimeout(timer);
      const reason = response.statusText ? ` ${response.statusText}` : "";
      if (response.status === 404 || response.status === 410) {
        throw new FetchFault(`${url}: is not on the server (HTTP ${response.status}${reason})`, "missing");
      }
      throw new FetchFault(`${url}: the server answered HTTP ${response.status}${reason}`, "server");
    }
    const reader = response.body.getReader();
    let kept = null;
    const body = new ReadableStream({
      async pull(controller) {
        let part;
        try {
          part = await reader.read();
        } catch {
          clearTimeout(timer);
          kept.fault = stalled ? stallFault()
            : new FetchFault(`${url}: came cut short (the connection closed before its end)`, "cut short");
          controller.error(kept.fault);
          return;
        }
        if (part.done) {
          clearTimeout(timer);
          controller.close();
          return;
        }
        watch();
        controller.enqueue(part.value);
      },
      cancel(reason) {
        clearTimeout(timer);
        return reader.cancel(reason);
      },
    });
    kept = new Response(body, {status: response.status, headers: response.headers});
    kept.fault = null;
    keepForOffline(url, kept);
    return kept;
  }

  // What the page downloads goes into the cache the service worker keeps for offline
  // visits, so that the worker need not download the site a second time.
  const offlineCache = "caches" in window && site.version
    ? caches.open(`intro-${site.version}`).catch(() => null) : Promise.resolve(null);

  const keeping = [];

  function keepForOffline(url, response) {
    const copy = response.clone();
    keeping.push(offlineCache.then(cache => cache?.put(url, copy)).catch(() => {}));
  }

  // The page and its scripts came before this ran; this visit left them in the
  // browser's cache, from which they are taken again (force-cache asks the network only
  // where they are not there), so the worker need not download them a second time.
  function keepPageForOffline() {
    const page = location.pathname + location.search;
    const kept = [[page, ["./", "index.html"]], ["site.js", ["site.js"]], ["player.js", ["player.js"]]];
    for (const [url, names] of kept) {
      keeping.push(
        fetch(url, {cache: "force-cache"})
          .then(async response => {
            if (!response.ok) return;
            const copies = names.map(() => response.clone());
            const cache = await offlineCache;
            await Promise.all(names.map((name, i) => cache?.put(name, copies[i])));
          })
          .catch(() => {}),
      );
    }
  }

  // The program and the data come packed: intro.js and intro.wasm as gzip, the data
  // files in one data.zip, a third of their size from a server that does not compress
  // and a dozen requests fewer. A browser that cannot unpack takes them as they are.
  const packed = typeof DecompressionStream === "function";
  // Served live by intro-tool inspect, the data files are the ones being edited.
  const liveData = Boolean(document.querySelector('meta[name="intro-inspect-live"]'));
  const PROGRAM_SCRIPT = packed ? "intro.js.gz" : "intro.js";
  const PROGRAM_MODULE = packed ? "intro.wasm.gz" : "intro.wasm";
  const DATA_BUNDLE = packed && !liveData ? "data.zip" : null;
  // More than this unpacked is no program of ours.
  const UNPACKED_MAX_BYTES = 64 << 20;

  // The bytes of `stream`, unpacked when they are gzip. From a server that gives the
  // .gz files gzip as their encoding (Content-Encoding) they come unpacked by the
  // browser already: the first two bytes tell which.
  async function unpackedStream(stream) {
    const reader = stream.getReader();
    const head = [];
    let got = 0;
    while (got < 2) {
      const {done, value} = await reader.read();
      if (done) break;
      head.push(value);
      got += value.length;
    }
    const first = new Uint8Array(Math.min(got, 2));
    for (let at = 0, i = 0; at < first.length; i++) {
      const taken = head[i].subarray(0, first.length - at);
      first.set(taken, at);
      at += taken.length;
    }
    const whole = new ReadableStream({
      start(controller) {
        for (const part of head) controller.enqueue(part);
      },
      async pull(controller) {
        const {done, value} = await reader.read();
        if (done) controller.close();
        else controller.enqueue(value);
      },
      cancel(reason) {
        return reader.cancel(reason);
      },
    });
    const gzip = first[0] === 0x1f && first[1] === 0x8b;
    return gzip ? whole.pipeThrough(new DecompressionStream("gzip")) : whole;
  }

  // The whole of `stream`, at most `limit` bytes of it, or null when it holds more.
  async function readWhole(stream, limit) {
    const parts = [];
    let got = 0;
    for (const reader = stream.getReader(); ;) {
      const {done, value} = await reader.read();
      if (done) break;
      got += value.length;
      if (got > limit) {
        reader.cancel().catch(() => {});
        return null;
      }
      parts.push(value);
    }
    const bytes = new Uint8Array(got);
    let at = 0;
    for (const part of parts) {
      bytes.set(part, at);
      at += part.length;
    }
    return bytes;
  }

  async function fetchBytes(url, {unpack = false} = {}) {
    const response = await fetchOk(url);
    let bytes;
    try {
      bytes = unpack
        ? await readWhole(await unpackedStream(response.body), UNPACKED_MAX_BYTES)
        : new Uint8Array(await response.arrayBuffer());
    } catch (error) {
      if (response.fault) throw response.fault;
      if (!unpack) throw error;
      bytes = null;
    }
    if (!bytes) throw new FetchFault(`${url}: is damaged (it cannot be unpacked)`, "damaged");
    countLoaded();
    return bytes;
  }

  // The module compiled as it downloads (and unpacks), where the server names its type
  // or it comes packed.
  async function compileProgram() {
    const response = await fetchOk(PROGRAM_MODULE);
    const streams = WebAssembly.compileStreaming &&
      (packed || /^application\/wasm\b/.test(response.headers.get("Content-Type") || ""));
    try {
      const body = packed
        ? new Response(await unpackedStream(response.body), {headers: {"Content-Type": "application/wasm"}})
        : response;
      const compiled = streams
        ? await WebAssembly.compileStreaming(body)
        : await WebAssembly.compile(await body.arrayBuffer());
      countLoaded();
      return compiled;
    } catch (error) {
      if (response.fault) throw response.fault;
      throw new FetchFault(`${PROGRAM_MODULE}: is not the program: damaged or no WebAssembly module (${error.message})`,
                           "damaged");
    }
  }

  // The program's code, compiled once for all its plays.
  async function loadModule() {
    const [factory, compiled] = await Promise.all([
      fetchBytes(PROGRAM_SCRIPT, {unpack: packed}).then(
        bytes =>
          new Promise((resolve, reject) => {
            const script = document.createElement("script");
            script.src = URL.createObjectURL(new Blob([bytes], {type: "text/javascript"}));
            script.onload = () =>
              typeof createIntro === "function"
                ? resolve(createIntro)
                : reject(new FetchFault(`${PROGRAM_SCRIPT}: is not the program's script`, "damaged"));
            script.onerror = () => reject(new FetchFault(`${PROGRAM_SCRIPT}: could not be run`, "damaged"));
            document.head.append(script);
          }),
      ),
      compileProgram(),
    ]);
    return {factory, compiled};
  }

  // The built-in data files: from data.zip, or each from data/ where there is none to
  // take (served live, or no unpacking).
  async function loadBuiltinData() {
    if (DATA_BUNDLE) return loadDataBundle(DATA_BUNDLE);
    const files = new Map();
    const results = await Promise.allSettled(
      site.data.map(async name => files.set(name, await fetchBytes(`data/${name}`))),
    );
    const faults = results.filter(result => result.status === "rejected");
    if (faults.length) {
      const reasons = faults.map(result => result.reason);
      throw new FetchFault(reasons.map(reason => reason.message).join("\n"), reasons[0].kind);
    }
    return files;
  }

  // The data files of the archive `url`, read as the page reads a .zip of one's own.
  async function loadDataBundle(url) {
    const archive = new Blob([await fetchBytes(url)]);
    const wanted = new Map(site.data.map(name => [name.toLowerCase(), name]));
    const files = new Map();
    try {
      for (const [name, entry] of await zipEntries(archive, wanted, () => {})) {
        files.set(name, await zipEntryBytes(archive, entry, readLimit(name)));
      }
    } catch (error) {
      const what = error instanceof ZipFault ? error.message : `cannot be read (${error.message})`;
      throw new FetchFault(`${url}: ${what}`, "unreadable");
    }
    const absent = site.data.filter(name => !files.has(name));
    if (absent.length) throw new FetchFault(`${url}: holds no ${absent.join(", ")}`, "unreadable");
    return files;
  }

  // ---- the inspector, when it is asked for ----------------------------------------

  // The step inspector (inspect.js; its styles are in the page) is loaded only when it
  // is asked for, as few visits open it: by its button, the key I, an address that
  // names it (#inspect=…), or intro-tool inspect serving the page, whose news it
  // follows. Once it is there, its own handlers take the button and the key.
  const inspectButton = $("inspect-open");
  const inspectorInAddress = () => /(?:^#|&)inspect(?:[=&]|$)/.test(location.hash);
  let inspectorLoading = null;

  function loadInspector() {
    inspectorLoading ??= new Promise((resolve, reject) => {
      const script = document.createElement("script");
      script.src = "inspect.js";
      script.onload = resolve;
      script.onerror = () => reject(new Error("inspect.js could not be loaded"));
      document.head.append(script);
    }).then(
      () => {
        inspectButton.removeEventListener("click", askForInspector);
        window.removeEventListener("keydown", inspectorKey);
      },
      error => {
        inspectorLoading = null;
        status.textContent = `The inspector is not available: ${error.message}.`;
        throw error;
      },
    );
    return inspectorLoading;
  }

  function askForInspector() {
    if (inspectorLoading) return;
    loadInspector().then(() => window.introInspector?.toggle(), () => {});
  }

  function inspectorKey(event) {
    if (event.ctrlKey || event.metaKey || event.altKey || (event.key !== "i" && event.key !== "I")) return;
    if (event.target.closest?.("input[type=search], input[type=text], textarea")) return;
    event.preventDefault();
    askForInspector();
  }

  inspectButton.addEventListener("click", askForInspector);
  window.addEventListener("keydown", inspectorKey);
  window.addEventListener("hashchange", () => {
    if (inspectorInAddress()) loadInspector().catch(() => {});
  });
  if (liveData || inspectorInAddress()) loadInspector().catch(() => {});

  // ---- the plays ------------------------------------------------------------------

  let program = null;
  // Where the first play starts, shown while the page loads.
  let startSeconds = 0;
  let current = null;
  let builtinData = null;
  // The data of the play going on: the site's own, or the user's files.
  let playing = {files: null, label: "data", own: false};
  const builtinSet = () => ({files: builtinData, label: "data", own: false});
  // Settles once the program and the built-in set are here and their first play began.
  let markLoaded;
  const loadedForPlays = new Promise(resolve => (markLoaded = resolve));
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
      introFiles: files,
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

  // Presented once the program sleeps, not on an animation frame: the canvas, being
  // desynchronized, reaches the screen on its own, and the page asks the browser for
  // no frame of its own, which would cost a pass over the whole page each time.
  function requestFrame() {
    if (framePending || !current?.ready) return;
    framePending = true;
    queueMicrotask(present);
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
    if (player.paused) refreshClock();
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

  // A moment as m:ss with `digits` decimals, cut rather than rounded as the programs'
  // own display does, so 59.96 s is "0:59.9", never "0:60.0".
  function formatTime(seconds, digits = 1) {
    const scale = 10 ** digits;
    const parts = Math.floor(Math.max(0, seconds) * scale + 1e-6);
    const minutes = Math.floor(parts / (60 * scale));
    const rest = parts % (60 * scale);
    const whole = String(Math.floor(rest / scale)).padStart(2, "0");
    return `${minutes}:${whole}.${String(rest % scale).padStart(digits, "0")}`;
  }

  let clockTimer = 0;

  // The slider's thumb moves every second while playing.
  let sliderSecond = null;

  function refreshClock() {
    // A program behind the virtual clock reaches the end a little after its length.
    const seconds = player.state === "failed"
      ? 0 : Math.min(player.seconds(), player.length ?? Infinity);
    const total = player.length === null ? "–:––.–" : formatTime(player.length);
    const running = player.state === "playing" && !player.paused && !hiddenPause;
    timeText.textContent = `${formatTime(seconds)} / ${total}`;
    const second = running ? Math.floor(seconds) : seconds;
    if (second !== sliderSecond && !position.matches(":active")) {
      sliderSecond = second;
      position.value = String(seconds);
      position.setAttribute("aria-valuetext", `${formatTime(seconds)} of ${total}`);
    }
    clearTimeout(clockTimer);
    if (running) {
      const toNextSecond = (Math.floor(seconds) + 1 - seconds) * 1000;
      clockTimer = setTimeout(refreshClock, toNextSecond + CLOCK_LATE_MS);
    }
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
    playing = builtinSet();
    showDataSet("");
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
  // Tab past the stage's last control leaves the focus nowhere: it comes back.
  stage.addEventListener("focusout", event => {
    if (document.fullscreenElement !== stage || stage.contains(event.relatedTarget)) return;
    setTimeout(() => {
      if (document.fullscreenElement === stage && !stage.contains(document.activeElement)) stage.focus();
    });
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
    refreshClock();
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

  // The most of a data file the program reads: the font's glyph records, a picture's
  // header and its largest pixel data. What lies past that is never read, so a file
  // or an archive's entry is taken only that far, and nothing unpacks without end.
  const FONT_READ_BYTES = 8192;
  const PICTURE_READ_BYTES = 8 + 65535;
  // Beside them a data set may hold its translation, texts.json, which the program
  // reads whole: it is taken one byte past the most the program takes, so that a
  // larger one gets the check's own fault.
  const TEXTS_FILE = "texts.json";
  const TEXTS_READ_BYTES = (1 << 20) + 1;
  const readLimit = name =>
    name === TEXTS_FILE ? TEXTS_READ_BYTES
      : /\.fnt$/i.test(name) ? FONT_READ_BYTES : PICTURE_READ_BYTES;
  // An archive's directory larger than this is refused rather than read.
  const ZIP_DIRECTORY_MAX_BYTES = 64 * 1024 * 1024;
  // The page's main thread does this long of the directory's work at a time.
  const WORK_SLICE_MS = 8;
  const INFLATE_PIECE_BYTES = 1024;

  class ZipFault extends Error {}

  const blobBytes = async (blob, start, end) =>
    new Uint8Array(await blob.slice(start, end).arrayBuffer());

  // At most `limit` bytes of `stream`, then the rest is not read.
  async function readAtMost(stream, limit) {
    const reader = stream.getReader();
    const bytes = new Uint8Array(limit);
    let got = 0;
    try {
      while (got < limit) {
        const {done, value} = await reader.read();
        if (done) break;
        const taken = Math.min(value.length, limit - got);
        bytes.set(value.subarray(0, taken), got);
        got += taken;
      }
    } finally {
      reader.cancel().catch(() => {});
    }
    return bytes.slice(0, got);
  }

  // At most `limit` bytes of the deflated `blob`, unpacked. The unpacker is fed small
  // pieces: each of its steps unpacks all it was given, and a piece of a zip bomb
  // unpacks to a thousand times its size.
  async function inflateAtMost(blob, limit) {
    const inflater = new DecompressionStream("deflate-raw");
    const writer = inflater.writable.getWriter();
    const feeding = (async () => {
      const reader = blob.stream().getReader();
      for (;;) {
        const {done, value} = await reader.read();
        if (done) break;
        for (let at = 0; at < value.length; at += INFLATE_PIECE_BYTES) {
          await writer.write(value.subarray(at, at + INFLATE_PIECE_BYTES));
        }
      }
      await writer.close();
    })();
    feeding.catch(() => {});
    return readAtMost(inflater.readable, limit);
  }

  // Where the central directory of the archive `file` is and how many entries it has,
  // from its end record (or its ZIP64 end record, for more than 65,535 entries or
  // offsets past 4 GiB).
  async function zipDirectory(file) {
    const tailStart = Math.max(0, file.size - (22 + 65535 + 20));
    const tail = await blobBytes(file, tailStart, file.size);
    const view = new DataView(tail.buffer);
    let end = tail.length - 22;
    while (end >= 0 && view.getUint32(end, true) !== 0x06054b50) end -= 1;
    if (end < 0) throw new ZipFault("is not a .zip archive");
    let count = view.getUint16(end + 10, true);
    let size = view.getUint32(end + 12, true);
    let offset = view.getUint32(end + 16, true);
    const locator = end - 20;
    if (locator >= 0 && view.getUint32(locator, true) === 0x07064b50) {
      const at = Number(view.getBigUint64(locator + 8, true));
      const record = await blobBytes(file, at, at + 56);
      const zip64 = new DataView(record.buffer);
      if (record.length < 56 || zip64.getUint32(0, true) !== 0x06064b50) {
        throw new ZipFault("has a damaged ZIP64 end record");
      }
      count = Number(zip64.getBigUint64(32, true));
      size = Number(zip64.getBigUint64(40, true));
      offset = Number(zip64.getBigUint64(48, true));
    }
    if (size > ZIP_DIRECTORY_MAX_BYTES) throw new ZipFault("has a directory too large to read");
    if (offset + size > file.size) throw new ZipFault("is cut short (its directory is missing)");
    return {count, size, offset};
  }

  // The archive's entries that are data files, the last of each name, with where their
  // packed bytes lie; `progress(done, total)` is told as the directory is read.
  async function zipEntries(file, wanted, progress) {
    const {count, size, offset} = await zipDirectory(file);
    const directory = await blobBytes(file, offset, offset + size);
    const view = new DataView(directory.buffer);
    const decoder = new TextDecoder();
    const found = new Map();
    let at = 0;
    let sliceStart = performance.now();
    for (let i = 0; i < count; i++) {
      if (performance.now() - sliceStart > WORK_SLICE_MS) {
        progress(i, count);
        await new Promise(resolve => setTimeout(resolve, 0));
        sliceStart = performance.now();
      }
      if (at + 46 > directory.length || view.getUint32(at, true) !== 0x02014b50) {
        throw new ZipFault("has a damaged directory");
      }
      const nameLength = view.getUint16(at + 28, true);
      const extraLength = view.getUint16(at + 30, true);
      const commentLength = view.getUint16(at + 32, true);
      const next = at + 46 + nameLength + extraLength + commentLength;
      if (next > directory.length) throw new ZipFault("has a damaged directory");
      const path = decoder.decode(directory.subarray(at + 46, at + 46 + nameLength));
      const name = wanted.get(path.split(/[\\/]/).pop().toLowerCase());
      if (name && !path.endsWith("/")) {
        const entry = {
          path,
          flags: view.getUint16(at + 8, true),
          method: view.getUint16(at + 10, true),
          packed: view.getUint32(at + 20, true),
          local: view.getUint32(at + 42, true),
        };
        // ZIP64 sizes and offsets stand in an extra field, in this order, for those
        // whose 32-bit field is all ones.
        for (let extra = at + 46 + nameLength; extra + 4 <= at + 46 + nameLength + extraLength;) {
          const id = view.getUint16(extra, true);
          const length = view.getUint16(extra + 2, true);
          if (id === 0x0001) {
            let field = extra + 4;
            const wide = () => {
              const value = field + 8 <= extra + 4 + length ? Number(view.getBigUint64(field, true)) : NaN;
              field += 8;
              return value;
            };
            if (view.getUint32(at + 24, true) === 0xffffffff) wide();
            if (entry.packed === 0xffffffff) entry.packed = wide();
            if (entry.local === 0xffffffff) entry.local = wide();
          }
          extra += 4 + length;
        }
        found.set(name, entry);
      }
      at = next;
    }
    progress(count, count);
    return found;
  }

  // An entry's bytes, unpacked only as far as the program reads.
  async function zipEntryBytes(file, entry, limit) {
    if (entry.flags & 1) throw new ZipFault(`holds ${entry.path} encrypted`);
    const header = await blobBytes(file, entry.local, entry.local + 30);
    const view = new DataView(header.buffer);
    if (header.length < 30 || view.getUint32(0, true) !== 0x04034b50) {
      throw new ZipFault(`has a damaged entry for ${entry.path}`);
    }
    const start = entry.local + 30 + view.getUint16(26, true) + view.getUint16(28, true);
    if (!Number.isFinite(entry.packed) || start + entry.packed > file.size) {
      throw new ZipFault(`is cut short in ${entry.path}`);
    }
    const packed = file.slice(start, start + entry.packed);
    if (entry.method === 0) return readAtMost(packed.stream(), limit);
    if (entry.method !== 8) {
      throw new ZipFault(`packs ${entry.path} in a way this page cannot unpack (method ${entry.method})`);
    }
    try {
      return await inflateAtMost(packed, limit);
    } catch {
      throw new ZipFault(`has ${entry.path} damaged (its packed data cannot be unpacked)`);
    }
  }

  // The progress of a long read, in the status line at most this often: it is a live
  // region, and a screen reader reads each change.
  const PROGRESS_MS = 1000;

  function progressLine() {
    let shownAt = -Infinity;
    return text => {
      if (performance.now() - shownAt < PROGRESS_MS) return;
      shownAt = performance.now();
      status.textContent = text;
    };
  }

  const readEntries = reader => new Promise((resolve, reject) => reader.readEntries(resolve, reject));
  const entryFile = entry => new Promise((resolve, reject) => entry.file(resolve, reject));

  // The data files at the top of a dropped folder, as a data directory is read: its
  // other files and its folders are not looked into.
  async function folderFiles(folder, wanted) {
    const reader = folder.createReader();
    const files = [];
    const progress = progressLine();
    let seen = 0;
    for (let batch; (batch = await readEntries(reader)).length;) {
      seen += batch.length;
      if (seen > 1000) progress(`Reading ${folder.name}… ${seen} entries`);
      for (const entry of batch) {
        if (entry.isFile && wanted.has(entry.name.toLowerCase())) files.push(await entryFile(entry));
      }
    }
    return files;
  }

  // The data files among `chosen` (File objects, or the folders of a drop), by the
  // names the program reads; `ignored` names the files that are none, `empty` the
  // archives and folders that hold none.
  async function readOwnFiles(chosen) {
    const wanted = new Map([...site.data, TEXTS_FILE].map(name => [name.toLowerCase(), name]));
    const files = new Map();
    const ignored = [];
    const empty = [];
    for (const file of chosen) {
      if (file.isDirectory) {
        let inside;
        try {
          inside = await folderFiles(file, wanted);
        } catch (error) {
          throw new Error(`${file.name}: the folder cannot be read (${error.message})`);
        }
        if (!inside.length) empty.push({name: file.name, fault: "holds no data file at its top"});
        for (const found of inside) {
          const name = wanted.get(found.name.toLowerCase());
          files.set(name, await blobBytes(found, 0, readLimit(name)));
        }
        continue;
      }
      if (/\.zip$/i.test(file.name)) {
        try {
          const line = progressLine();
          const progress = (done, total) => {
            if (total > 1000) line(`Reading ${file.name}… ${done} of ${total} entries`);
          };
          const entries = await zipEntries(file, wanted, progress);
          if (!entries.size) empty.push({name: file.name, fault: "holds no data file"});
          for (const [name, entry] of entries) {
            files.set(name, await zipEntryBytes(file, entry, readLimit(name)));
          }
        } catch (error) {
          const what = error instanceof ZipFault ? error.message : `cannot be read (${error.message})`;
          throw new Error(`${file.name}: ${what}`);
        }
        continue;
      }
      const name = wanted.get(file.name.toLowerCase());
      if (name) files.set(name, await blobBytes(file, 0, readLimit(name)));
      else ignored.push(file.name);
    }
    return {files, ignored, empty};
  }

  const DATA_FILES_TEXT = "the data files are opfont.fnt, op1001.scr to op9003.scr and texts.json";

  // A choice without a single data file plays nothing of its own: one line for each
  // file, as the check names faults.
  function nothingOwnFaults(own) {
    return [
      ...own.empty.map(({name, fault}) => `${name}: ${fault} (${DATA_FILES_TEXT})`),
      ...own.ignored.map(name => `${name}: is not a data file (${DATA_FILES_TEXT})`),
    ].join("\n");
  }

  const listed = names =>
    names.length < 2 ? names.join("") : `${names.slice(0, -1).join(", ")} and ${names.at(-1)}`;

  // What plays, in the words of the status line: which files are yours (in the order
  // the program reads them), the rest being the built-in set's.
  function describeOwn(own) {
    const data = site.data.filter(name => own.files.has(name));
    const builtin = site.data.filter(name => !own.files.has(name));
    const parts = [];
    // The shorter list: the files that are yours, or those that are not.
    if (!builtin.length) parts.push(`all ${data.length} data files`);
    else if (data.length > builtin.length) parts.push(`all data files but ${listed(builtin)}`);
    else if (data.length) parts.push(listed(data));
    if (own.files.has(TEXTS_FILE)) parts.push(TEXTS_FILE);
    let text = `Your files: ${listed(parts)}`;
    if (builtin.length) text += ", over the built-in set";
    text += ".";
    if (own.ignored.length) text += ` Not data files, left out: ${listed(own.ignored)}.`;
    if (own.empty.length) text += ` No data file in ${listed(own.empty.map(({name}) => name))}.`;
    return text;
  }

  function showDataSet(text) {
    dataSet.textContent = text;
    builtinLink.hidden = !text;
  }

  // Your files sit over the built-in set, as a mod's directory sits over the default
  // data: each file the program reads is yours where you gave it, else the site's.
  async function playOwnFiles(chosen) {
    if (!chosen.length) return;
    const reading = readOwnFiles(chosen).then(own => {
      if (!own.files.size) throw new Error(nothingOwnFaults(own));
      return own;
    });
    reading.catch(() => {});
    // Files chosen while the page loads are read at once and play once it has loaded.
    if (!program) {
      dataSet.textContent = "Your files play once the page has loaded.";
      await loadedForPlays;
    }
    let own;
    try {
      own = await reading;
    } catch (error) {
      // What the controls play from now on is the built-in set, which the notice offers.
      playing = builtinSet();
      showDataSet("");
      fail("These files cannot be played:", error.message || String(error), {builtin: true});
      return;
    }
    playing = {files: new Map([...builtinData, ...own.files]), label: ".", own: true};
    showDataSet(describeOwn(own));
    startPlay(0);
    stage.focus();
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
    // A folder is taken as a data directory; what a drop holds is read now, while the
    // event lasts.
    const items = [...(event.dataTransfer?.items || [])].filter(item => item.kind === "file");
    const dropped = items.length
      ? items.map(item => {
          const entry = item.webkitGetAsEntry?.();
          return entry?.isDirectory ? entry : item.getAsFile();
        }).filter(Boolean)
      : [...(event.dataTransfer?.files || [])];
    playOwnFiles(dropped);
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

  // Settles once the page has painted its text and controls (index.html tells), so
  // that the program and the data do not hold back that first paint; at once in a
  // hidden tab, which paints nothing.
  function afterFirstPaint() {
    if (window.introPainted) return window.introPainted;
    if (document.visibilityState === "hidden") return Promise.resolve();
    return new Promise(resolve => requestAnimationFrame(() => setTimeout(resolve, 0)));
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
    loading.total = (DATA_BUNDLE ? 1 : site.data.length) + 2;
    const at = startTime();
    player.paused = Boolean(reducedMotion);
    startSeconds = at ?? (player.paused ? FIRST_CARD_SECONDS : 0);
    refreshClock();
    await afterFirstPaint();
    try {
      const [loaded, data] = await Promise.all([loadModule(), loadBuiltinData()]);
      program = loaded;
      builtinData = data;
    } catch (error) {
      if (!(error instanceof FetchFault)) throw error;
      fail(LOAD_FAULT_TEXT[error.kind], error.message, {retry: true});
      return;
    }
    playing = builtinSet();
    startPlay(startSeconds);
    markLoaded();
    // The worker keeps the packed files: a browser that cannot unpack has no offline
    // copy, rather than one that downloads the site twice over.
    if ("serviceWorker" in navigator && packed) {
      // Served live, the page is marked so, and no offline copy of it is to be kept.
      if (!liveData) keepPageForOffline();
      // Once what the page downloaded is in the worker's cache.
      Promise.all(keeping)
        .then(() => navigator.serviceWorker.register("sw.js"))
        .catch(error => console.log(String(error)));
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
