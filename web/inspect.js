// The step inspector: the whole run recorded once by an instance of the program of its
// own, then looked at step by step. A list of every step (virtualised, filtered), a
// scrubber by step and by time, the screen after the step (zoomed, with what it read
// and wrote outlined and the pixels it changed marked), who drew a chosen pixel, the
// four planes, the adapter's registers, the palette with one entry's curve over the
// run, and the picture a blit cuts from. The address holds the view:
// #inspect=STEP&px=X,Y.
"use strict";

(() => {
  const WIDTH = 320;
  const HEIGHT = 200;
  const ROW_HEIGHT = 24;
  const ZOOMS = [1, 2, 3, 4, 6, 8];
  const GRID_FROM_ZOOM = 4;

  const player = window.introPlayer;
  const openButton = document.getElementById("inspect-open");
  if (!player || !openButton) return;

  const $ = (tag, props = {}, ...children) => {
    const element = document.createElement(tag);
    for (const [key, value] of Object.entries(props)) {
      if (key === "class") element.className = value;
      else if (key === "text") element.textContent = value;
      else if (key.startsWith("aria-") || key === "role" || key === "for") element.setAttribute(key, value);
      else element[key] = value;
    }
    element.append(...children);
    return element;
  };

  // ---- the panel ----------------------------------------------------------------------

  const filter = $("input", {type: "search", id: "inspect-filter", placeholder: "Filter steps (blit, 0:33, scene2…)", "aria-label": "Filter steps", "aria-controls": "inspect-steps"});
  const list = $("div", {id: "inspect-steps", role: "listbox", tabIndex: 0, "aria-label": "Steps"});
  const spacer = $("div", {class: "spacer"});
  list.append(spacer);
  const count = $("p", {class: "count", "aria-live": "polite"});

  const scrubber = $("input", {type: "range", id: "inspect-scrubber", min: "0", max: "0", step: "1", value: "0", "aria-label": "Step"});
  const timeText = $("output", {id: "inspect-time", for: "inspect-scrubber"});
  const zoom = $("select", {id: "inspect-zoom", "aria-label": "Zoom"},
    ...ZOOMS.map(z => $("option", {value: String(z), text: `${z}x`})));
  const changesBox = $("input", {type: "checkbox", id: "inspect-changes", checked: true});
  const playHere = $("button", {type: "button", text: "Play from here"});
  const copyLink = $("button", {type: "button", text: "Copy link"});
  const closeButton = $("button", {type: "button", text: "Close", "aria-label": "Close the inspector"});
  const said = $("span", {class: "said", role: "status"});

  const screen = $("canvas", {id: "inspect-screen", tabIndex: 0, "aria-label": "The screen after the step: arrows choose a pixel, Shift moves 8"});
  const screenBox = $("div", {class: "screen-box"}, screen);
  const alert = $("pre", {id: "inspect-alert", role: "alert", hidden: true});
  const stepTitle = $("h2", {id: "inspect-step-title"});
  const stepDetail = $("p", {class: "detail"});

  const pixelTitle = $("h3", {text: "Who drew this pixel"});
  const pixelText = $("p", {id: "inspect-pixel"});
  const history = $("ol", {id: "inspect-history", "aria-label": "Steps that drew the pixel, newest first"});

  const planes = [0, 1, 2, 3].map(p => $("canvas", {width: WIDTH, height: HEIGHT, "aria-label": `Plane ${p}`, role: "img"}));
  const registers = $("dl", {id: "inspect-registers"});
  const swatches = $("div", {id: "inspect-palette", role: "radiogroup", "aria-label": "Palette entries"});
  const curve = $("canvas", {id: "inspect-curve", width: 480, height: 96, role: "img"});
  const pictureTitle = $("h3", {text: "Source picture"});
  const picture = $("canvas", {id: "inspect-picture", role: "img"});
  const pictureText = $("p", {class: "detail"});

  const panel = $("section", {id: "inspector", hidden: true, "aria-label": "Step inspector"},
    $("div", {class: "steps-column"}, filter, count, list),
    $("div", {class: "main-column"},
      $("div", {class: "toolbar"}, scrubber, timeText,
        $("label", {}, "Zoom ", zoom),
        $("label", {}, changesBox, " changed pixels"),
        playHere, copyLink, closeButton, said),
      alert, stepTitle, stepDetail, screenBox),
    $("div", {class: "side-column"},
      $("section", {}, pixelTitle, pixelText, history),
      $("section", {}, $("h3", {text: "Registers"}), registers),
      $("section", {}, $("h3", {text: "Palette"}), swatches, curve),
      $("section", {}, $("h3", {text: "Planes"}), $("div", {class: "planes"}, ...planes)),
      $("section", {}, pictureTitle, picture, pictureText)));
  document.body.append(panel);

  // ---- the record ---------------------------------------------------------------------

  const state = {
    open: false,
    record: null,  // {module, steps, pictures, samples, initialColours}
    recordedFiles: null,
    recording: null,
    step: 0,
    pixel: {x: 160, y: 100},
    entry: 2,
    zoom: 2,
    filtered: [],  // step numbers shown in the list
  };
  const inspector = {
    ready: false,
    state,
    // What the instance holds: its memory, and the record's own bytes.
    memoryBytes: 0,
    recordBytes: 0,
    seekMs: [],
  };
  window.introInspector = inspector;

  function record(files = state.liveFiles ?? player.dataFiles?.()) {
    const program = player.program?.();
    if (!program || !files) return Promise.reject(new Error("the program is not loaded yet"));
    if (state.record && state.recordedFiles === files) return Promise.resolve(state.record);
    if (state.recording && state.recordingFiles === files) return state.recording;
    state.recordingFiles = files;
    state.recording = new Promise((resolve, reject) => {
      const module = {
        introRequest: {label: "data", inspect: 1},
        introFiles: files,
        instantiateWasm(imports, receive) {
          WebAssembly.instantiate(program.compiled, imports).then(
            instance => receive(instance, program.compiled), reject);
          return {};
        },
        onIntroInspectMemory(bytes) {
          inspector.recordBytes = bytes;
        },
        onIntroState(what, detail) {
          if (what === "inspecting") {
            const {steps, pictures, initialColours} = JSON.parse(module.UTF8ToString(module._web_inspect_steps()));
            const samples = JSON.parse(module.UTF8ToString(module._web_inspect_samples()));
            for (const step of steps) step.clock = clock(step.start);
            resolve({module, steps, pictures, samples, initialColours});
          } else if (what === "failed") {
            reject(new Error(detail));
          }
        },
        print: text => console.log(text),
        printErr: text => console.error(text),
      };
      program.factory(module).catch(reject);
    }).then(done => {
      state.record = done;
      state.recordedFiles = files;
      state.recording = null;
      return done;
    }, error => {
      state.recording = null;
      throw error;
    });
    return state.recording;
  }

  // ---- numbers as text --------------------------------------------------------------

  const clock = seconds => player.formatTime(seconds, 2);
  const hex = value => `0x${value.toString(16).toUpperCase().padStart(2, "0")}`;
  const rgb6 = ([r, g, b]) => `${r},${g},${b}`;
  const widen = c => Math.floor((c * 255 + 31) / 63);
  const css = ([r, g, b]) => `rgb(${widen(r)},${widen(g)},${widen(b)})`;

  // ---- the address --------------------------------------------------------------------

  function parseHash() {
    const match = /(?:^#|&)inspect(?:=(\d+))?(?:&|$)/.exec(location.hash);
    if (!match) return null;
    const view = {step: match[1] === undefined ? null : Number(match[1])};
    const px = /(?:^#|&)px=(\d+),(\d+)/.exec(location.hash);
    if (px) view.pixel = {x: Math.min(Number(px[1]), WIDTH - 1), y: Math.min(Number(px[2]), HEIGHT - 1)};
    return view;
  }

  function viewHash() {
    return `#inspect=${state.step}&px=${state.pixel.x},${state.pixel.y}`;
  }

  function keepInAddress() {
    const wanted = viewHash();
    if (location.hash !== wanted) history_replace(wanted);
  }
  function history_replace(hash) {
    window.history.replaceState(null, "", `${location.pathname}${location.search}${hash}`);
  }

  // ---- opening and closing ------------------------------------------------------------

  async function open(view = {}) {
    if (!state.open) {
      state.open = true;
      panel.hidden = false;
      document.body.classList.add("inspecting");
      // The player stands still meanwhile, and goes on as it was when it closes.
      state.playerWasPaused = player.paused;
      player.setPaused?.(true);
      said.textContent = "Recording the run…";
    }
    let done;
    try {
      done = await record();
    } catch (error) {
      said.textContent = `The run cannot be recorded: ${error.message}`;
      return;
    }
    said.textContent = "";
    if (!state.zoomChosen) {
      // The largest zoom the screen's room takes whole.
      const room = screenBox.clientWidth || WIDTH;
      state.zoom = ZOOMS.filter(z => WIDTH * z <= room).at(-1) ?? 1;
      zoom.value = String(state.zoom);
    }
    scrubber.max = String(done.steps.length - 1);
    if (view.pixel) state.pixel = view.pixel;
    const step = view.step ?? stepAtSeconds(player.shownSeconds ?? 0);
    applyFilter();
    select(step);
    scrollToSelected({centre: true});
    renderRows();
    inspector.ready = true;
    list.focus();
  }

  function close() {
    if (!state.open) return;
    state.open = false;
    panel.hidden = true;
    document.body.classList.remove("inspecting");
    if (parseHash()) history_replace("");
    if (!state.playerWasPaused) player.setPaused?.(false);
    openButton.focus();
  }

  function stepAtSeconds(seconds) {
    const steps = state.record.steps;
    let found = 0;
    for (let n = 0; n < steps.length; n++) if (steps[n].start <= seconds + 1e-9) found = n;
    return found;
  }

  // ---- the step list ------------------------------------------------------------------

  function applyFilter() {
    const steps = state.record.steps;
    const words = filter.value.trim().toLowerCase();
    state.filtered = [];
    for (let n = 0; n < steps.length; n++) {
      const text = `${n} ${steps[n].clock} ${steps[n].ticks} ${steps[n].call}`.toLowerCase();
      if (!words || text.includes(words)) state.filtered.push(n);
    }
    const numbered = `${steps.length} steps (0–${steps.length - 1})`;
    count.textContent = words ? `${state.filtered.length} of ${numbered}` : numbered;
    spacer.style.height = `${state.filtered.length * ROW_HEIGHT}px`;
    renderRows();
  }

  function rowId(n) {
    return `inspect-step-${n}`;
  }

  function renderRows() {
    if (!state.record) return;
    const steps = state.record.steps;
    const first = Math.max(0, Math.floor(list.scrollTop / ROW_HEIGHT) - 4);
    const last = Math.min(state.filtered.length, first + Math.ceil(list.clientHeight / ROW_HEIGHT) + 8);
    const rows = [];
    const shown = new Set();
    const addRow = index => {
      const n = state.filtered[index];
      if (shown.has(n)) return;
      shown.add(n);
      const step = steps[n];
      const row = $("div", {role: "option", id: rowId(n), class: "row", "aria-selected": String(n === state.step),
        "aria-setsize": String(state.filtered.length), "aria-posinset": String(index + 1)},
        $("span", {class: "n", text: String(n)}),
        $("span", {class: "t", text: step.clock}),
        $("span", {class: "k", text: String(step.ticks)}),
        $("span", {class: "c", text: step.call}));
      row.style.top = `${index * ROW_HEIGHT}px`;
      row.addEventListener("click", () => select(n));
      rows.push(row);
    };
    for (let index = first; index < last; index++) addRow(index);
    // The selected step stays in the list, where the screen reader is told it is.
    const selectedIndex = state.filtered.indexOf(state.step);
    if (selectedIndex >= 0) addRow(selectedIndex);
    spacer.replaceChildren(...rows);
    if (selectedIndex >= 0) list.setAttribute("aria-activedescendant", rowId(state.step));
    else list.removeAttribute("aria-activedescendant");
  }

  function scrollToSelected({centre = false} = {}) {
    const index = state.filtered.indexOf(state.step);
    if (index < 0) return;
    const top = index * ROW_HEIGHT;
    if (centre) {
      list.scrollTop = Math.max(0, top - list.clientHeight / 2);
      return;
    }
    if (top < list.scrollTop) list.scrollTop = top;
    else if (top + ROW_HEIGHT > list.scrollTop + list.clientHeight) list.scrollTop = top + ROW_HEIGHT - list.clientHeight;
  }

  list.addEventListener("scroll", () => requestAnimationFrame(renderRows));
  filter.addEventListener("input", () => {
    applyFilter();
    if (state.filtered.length && !state.filtered.includes(state.step)) select(state.filtered[0], {scroll: true});
  });

  // ---- moving about -------------------------------------------------------------------

  function select(n, {scroll = true} = {}) {
    const steps = state.record.steps;
    state.step = Math.min(Math.max(0, Math.round(n)), steps.length - 1);
    scrubber.value = String(state.step);
    const step = steps[state.step];
    const total = clock(steps[steps.length - 1].end);
    timeText.textContent = `step ${state.step} of 0–${steps.length - 1} · ${step.clock} / ${total}`;
    scrubber.setAttribute("aria-valuetext", `step ${state.step}, ${step.clock}, ${step.call}`);
    if (scroll) scrollToSelected();
    renderRows();
    drawStep();
    keepInAddress();
  }

  // The first step begun a second (or `seconds`) after or before the selected one's start.
  function stepBySeconds(seconds) {
    const steps = state.record.steps;
    const target = steps[state.step].start + seconds;
    if (seconds > 0) {
      for (let n = state.step + 1; n < steps.length; n++) if (steps[n].start >= target) return n;
      return steps.length - 1;
    }
    return Math.min(stepAtSeconds(target), Math.max(0, state.step - 1));
  }

  // Left/Right a step, Shift a second, Home/End, on the list and the scrubber; Up/Down
  // move in the list as filtered.
  function moveKey(event, inList) {
    const steps = state.record?.steps;
    if (!steps || event.ctrlKey || event.metaKey || event.altKey) return false;
    const index = state.filtered.indexOf(state.step);
    const page = Math.max(1, Math.floor(list.clientHeight / ROW_HEIGHT) - 1);
    let to = null;
    switch (event.key) {
      case "ArrowLeft": to = event.shiftKey ? stepBySeconds(-1) : state.step - 1; break;
      case "ArrowRight": to = event.shiftKey ? stepBySeconds(1) : state.step + 1; break;
      case "Home": to = inList && state.filtered.length ? state.filtered[0] : 0; break;
      case "End": to = inList && state.filtered.length ? state.filtered[state.filtered.length - 1] : steps.length - 1; break;
      case "ArrowUp": if (inList) to = state.filtered[Math.max(0, index - 1)] ?? state.step; break;
      case "ArrowDown": if (inList) to = state.filtered[Math.min(state.filtered.length - 1, index + 1)] ?? state.step; break;
      case "PageUp": if (inList) to = state.filtered[Math.max(0, index - page)] ?? state.step; break;
      case "PageDown": if (inList) to = state.filtered[Math.min(state.filtered.length - 1, index + page)] ?? state.step; break;
      default: return false;
    }
    if (to === null) return false;
    event.preventDefault();
    select(to);
    return true;
  }

  list.addEventListener("keydown", event => moveKey(event, true));
  scrubber.addEventListener("keydown", event => moveKey(event, false));
  scrubber.addEventListener("input", () => select(Number(scrubber.value)));

  zoom.addEventListener("change", () => {
    state.zoom = Number(zoom.value);
    state.zoomChosen = true;
    drawStep();
  });
  zoom.value = String(state.zoom);
  changesBox.addEventListener("change", drawStep);

  playHere.addEventListener("click", () => {
    const seconds = state.record.steps[state.step].start;
    state.playerWasPaused = false;
    close();
    player.seek?.(seconds);
    document.getElementById("stage")?.focus();
  });

  copyLink.addEventListener("click", async () => {
    const link = `${location.origin}${location.pathname}${location.search}${viewHash()}`;
    try {
      await navigator.clipboard.writeText(link);
      said.textContent = "Link copied.";
    } catch {
      said.textContent = link;
    }
  });
  closeButton.addEventListener("click", close);
  const toggle = () => (state.open ? close() : open(parseHash() ?? {}));
  openButton.addEventListener("click", toggle);

  // I opens and closes it from anywhere but a text field; Escape closes it.
  window.addEventListener("keydown", event => {
    if (event.ctrlKey || event.metaKey || event.altKey) return;
    const typing = event.target.closest?.("input[type=search], input[type=text], textarea");
    if ((event.key === "i" || event.key === "I") && !typing) {
      event.preventDefault();
      event.stopPropagation();
      toggle();
    } else if (event.key === "Escape" && state.open) {
      event.preventDefault();
      event.stopPropagation();
      close();
    }
  }, true);

  // ---- the screen ---------------------------------------------------------------------

  const source = document.createElement("canvas");
  source.width = WIDTH;
  source.height = HEIGHT;
  const sourceContext = source.getContext("2d");
  const overlay = document.createElement("canvas");
  overlay.width = WIDTH;
  overlay.height = HEIGHT;
  const overlayContext = overlay.getContext("2d");

  // Kept from step to step: the screen, its marks and the four planes.
  const frame = new ImageData(WIDTH, HEIGHT);
  const marks = new ImageData(WIDTH, HEIGHT);
  const marked = new Uint32Array(marks.data.buffer);
  const MARK = new Uint32Array(new Uint8ClampedArray([255, 0, 255, 150]).buffer)[0];
  const planeImages = planes.map(() => new ImageData(WIDTH, HEIGHT));
  const planeWords = planeImages.map(image => new Uint32Array(image.data.buffer));
  const WHITE = new Uint32Array(new Uint8ClampedArray([255, 255, 255, 255]).buffer)[0];
  const BLACK = new Uint32Array(new Uint8ClampedArray([0, 0, 0, 255]).buffer)[0];

  function heapBytes(pointer, length) {
    return state.record.module.HEAPU8.subarray(pointer, pointer + length);
  }

  function drawStep() {
    if (!state.record) return;
    const started = performance.now();
    const {module, steps} = state.record;
    const step = steps[state.step];
    frame.data.set(heapBytes(module._web_inspect_frame(state.step), WIDTH * HEIGHT * 4));
    sourceContext.putImageData(frame, 0, 0);
    marked.fill(0);
    if (changesBox.checked && step.changed > 0) {
      const changed = heapBytes(module._web_inspect_changed(state.step), WIDTH * HEIGHT);
      for (let i = 0; i < changed.length; i++) if (changed[i]) marked[i] = MARK;
    }
    overlayContext.putImageData(marks, 0, 0);

    const z = state.zoom;
    if (screen.width !== WIDTH * z) {
      screen.width = WIDTH * z;
      screen.height = HEIGHT * z;
    }
    const context = screen.getContext("2d");
    context.imageSmoothingEnabled = false;
    context.drawImage(source, 0, 0, WIDTH * z, HEIGHT * z);
    context.drawImage(overlay, 0, 0, WIDTH * z, HEIGHT * z);
    if (z >= GRID_FROM_ZOOM) {
      context.strokeStyle = "rgba(255,255,255,0.12)";
      context.lineWidth = 1;
      context.beginPath();
      for (let x = 0; x <= WIDTH; x++) { context.moveTo(x * z + 0.5, 0); context.lineTo(x * z + 0.5, HEIGHT * z); }
      for (let y = 0; y <= HEIGHT; y++) { context.moveTo(0, y * z + 0.5); context.lineTo(WIDTH * z, y * z + 0.5); }
      context.stroke();
    }
    const outline = (rect, colour, dash) => {
      if (!rect) return;
      const [x, y, w, h] = rect;
      context.setLineDash(dash);
      context.lineWidth = 2;
      context.strokeStyle = "#000";
      context.strokeRect(x * z + 1, y * z + 1, w * z - 2, h * z - 2);
      context.strokeStyle = colour;
      context.setLineDash(dash.length ? dash.map(d => d) : []);
      context.lineDashOffset = dash.length ? dash[0] : 0;
      context.strokeRect(x * z + 1, y * z + 1, w * z - 2, h * z - 2);
      context.setLineDash([]);
      context.lineDashOffset = 0;
    };
    if (step.picture === null) outline(step.read, "#0ff", [6, 4]);
    outline(step.wrote, "#ff0", []);
    // The chosen pixel.
    const {x, y} = state.pixel;
    context.lineWidth = 2;
    context.strokeStyle = "#fff";
    context.strokeRect(x * z - 2, y * z - 2, z + 4, z + 4);
    context.strokeStyle = "#000";
    context.lineWidth = 1;
    context.strokeRect(x * z - 3.5, y * z - 3.5, z + 7, z + 7);

    stepTitle.textContent = `Step ${state.step}: ${step.call}`;
    const parts = [`${step.clock} (tick ${step.ticks})`, `${step.changed.toLocaleString("en")} pixels changed`];
    if (step.wrote) parts.push(`wrote x ${step.wrote[0]}, y ${step.wrote[1]}, ${step.wrote[2]}x${step.wrote[3]}`);
    if (step.read) parts.push(`read ${step.picture !== null ? state.record.pictures[step.picture].name : "the screen"} at x ${step.read[0]}, y ${step.read[1]}, ${step.read[2]}x${step.read[3]}`);
    stepDetail.textContent = parts.join(" · ");
    screen.setAttribute("aria-label", `The screen after step ${state.step}. Pixel ${x},${y} chosen: arrows move it, Shift by 8`);

    drawPlanes();
    drawRegisters(step.registers);
    drawPalette();
    drawPicture(step);
    drawHistory();
    inspector.seekMs.push(performance.now() - started);
  }

  function drawPlanes() {
    const {module} = state.record;
    const values = heapBytes(module._web_inspect_values(state.step), WIDTH * HEIGHT);
    const [p0, p1, p2, p3] = planeWords;
    for (let i = 0; i < values.length; i++) {
      const value = values[i];
      p0[i] = value & 1 ? WHITE : BLACK;
      p1[i] = value & 2 ? WHITE : BLACK;
      p2[i] = value & 4 ? WHITE : BLACK;
      p3[i] = value & 8 ? WHITE : BLACK;
    }
    planes.forEach((canvas, p) => canvas.getContext("2d").putImageData(planeImages[p], 0, 0));
  }

  function drawRegisters(r) {
    const planesOf = mask => {
      const planes = [0, 1, 2, 3].filter(p => mask & (1 << p));
      if (planes.length === 0) return "writes no plane";
      return `writes plane${planes.length === 1 ? "" : "s"} ${planes.join(", ")}`;
    };
    const rows = [
      ["Map Mask", `${hex(r.mapMask)} (${planesOf(r.mapMask)})`],
      ["Read Map", `${r.readMap} (reads plane ${r.readMap})`],
      ["Graphics Mode", `${hex(r.graphicsMode)} (write mode ${r.graphicsMode & 3})`],
      ["Bit Mask", hex(r.bitMask)],
    ];
    registers.replaceChildren(...rows.flatMap(([name, value]) => [$("dt", {text: name}), $("dd", {text: value})]));
  }

  function drawPalette() {
    const {steps} = state.record;
    const colours = steps[state.step].colours;
    swatches.replaceChildren(...colours.map((colour, entry) => {
      const swatch = $("button", {type: "button", role: "radio", class: "swatch", "aria-checked": String(entry === state.entry),
        tabIndex: entry === state.entry ? 0 : -1, "aria-label": `Entry ${entry}: ${rgb6(colour)}`},
        $("span", {class: "chip"}), $("span", {text: `${entry}`}), $("small", {text: rgb6(colour)}));
      swatch.querySelector(".chip").style.background = css(colour);
      swatch.addEventListener("click", () => chooseEntry(entry));
      swatch.addEventListener("keydown", event => {
        const to = {ArrowRight: 1, ArrowDown: 1, ArrowLeft: -1, ArrowUp: -1}[event.key];
        if (to === undefined) return;
        event.preventDefault();
        chooseEntry((state.entry + to + 16) % 16, true);
      });
      return swatch;
    }));
    drawCurve();
  }

  function chooseEntry(entry, focus = false) {
    state.entry = entry;
    drawPalette();
    if (focus) swatches.children[entry].focus();
  }

  // Entry `entry`'s red, green and blue over the whole run, the selected step marked.
  function drawCurve() {
    const {steps, samples, initialColours} = state.record;
    const context = curve.getContext("2d");
    const w = curve.width, h = curve.height;
    const length = steps[steps.length - 1].end || 1;
    context.fillStyle = "#111";
    context.fillRect(0, 0, w, h);
    const points = [{at: 0, colours: initialColours}, ...samples];
    // Added light: where the three lie together the line is white.
    context.globalCompositeOperation = "lighter";
    ["#f00", "#0f0", "#00f"].forEach((stroke, component) => {
      context.strokeStyle = stroke;
      context.lineWidth = 1.5;
      context.beginPath();
      let lastY = null;
      for (const point of points) {
        const x = (point.at / length) * w;
        const y = h - 2 - (point.colours[state.entry][component] / 63) * (h - 4);
        if (lastY === null) context.moveTo(x, y);
        else context.lineTo(x, lastY);
        context.lineTo(x, y);
        lastY = y;
      }
      context.lineTo(w, lastY);
      context.stroke();
    });
    context.globalCompositeOperation = "source-over";
    const x = (steps[state.step].start / length) * w;
    context.fillStyle = "rgba(255,255,255,0.8)";
    context.fillRect(Math.round(x), 0, 1, h);
    curve.setAttribute("aria-label", `Entry ${state.entry}'s red, green and blue over the run; now ${rgb6(steps[state.step].colours[state.entry])}`);
  }

  function drawPicture(step) {
    if (step.picture === null || !state.record.pictures[step.picture].width) {
      pictureTitle.textContent = "Source picture";
      picture.hidden = true;
      pictureText.textContent = "This step reads no picture.";
      return;
    }
    const {pictures, steps} = state.record;
    const {name, width, height} = pictures[step.picture];
    picture.hidden = false;
    picture.width = width;
    picture.height = height;
    const context = picture.getContext("2d");
    context.putImageData(pictureImage(step.picture, steps[state.step].colours), 0, 0);
    if (step.read) {
      const [x, y, w, h] = step.read;
      context.lineWidth = 2;
      context.strokeStyle = "#000";
      context.strokeRect(x + 1, y + 1, w - 2, h - 2);
      context.setLineDash([4, 3]);
      context.strokeStyle = "#0ff";
      context.strokeRect(x + 1, y + 1, w - 2, h - 2);
      context.setLineDash([]);
    }
    pictureTitle.textContent = `Source picture: ${name}`;
    pictureText.textContent = step.read ? `Cut from x ${step.read[0]}, y ${step.read[1]}, ${step.read[2]}x${step.read[3]} of ${width}x${height}, in the colours after the step.` : "";
    picture.setAttribute("aria-label", `${name}, ${width} by ${height}`);
  }

  // Picture `p` in `colours`, the last few kept: frames follow each other in one palette.
  const pictureImages = new Map();
  function pictureImage(p, colours) {
    const key = `${p} ${colours.join(" ")}`;
    let image = pictureImages.get(key);
    if (image) return image;
    const {module, pictures} = state.record;
    const {width, height} = pictures[p];
    const values = heapBytes(module._web_inspect_picture(p), width * height);
    const words = colours.map(([r, g, b]) =>
      new Uint32Array(new Uint8ClampedArray([widen(r), widen(g), widen(b), 255]).buffer)[0]);
    image = new ImageData(width, height);
    const pixels = new Uint32Array(image.data.buffer);
    for (let i = 0; i < values.length; i++) pixels[i] = words[values[i]];
    if (pictureImages.size >= 8) pictureImages.delete(pictureImages.keys().next().value);
    pictureImages.set(key, image);
    return image;
  }

  // ---- who drew this pixel --------------------------------------------------------------

  function drawHistory() {
    const {module, steps} = state.record;
    const {x, y} = state.pixel;
    const values = heapBytes(module._web_inspect_values(state.step), WIDTH * HEIGHT);
    const value = values[y * WIDTH + x];
    const colour = steps[state.step].colours[value];
    pixelText.replaceChildren(`Pixel ${x},${y} after step ${state.step}: value ${value}, colour `,
      chip(colour), ` ${rgb6(colour)}`);
    const events = pixelHistory(x, y, state.step);
    history.replaceChildren(...events.map(event => {
      const step = steps[event.step];
      const what = event.kind === "drawn" ? `drew ${event.before} → ${event.after}` : `recoloured ${event.after}`;
      const button = $("button", {type: "button", class: "event"},
        $("span", {class: "what"}, `${event.step} · ${step.clock} · ${what} `, chip(event.colours[0]), " → ", chip(event.colours[1])),
        $("span", {class: "call", text: step.call}));
      button.setAttribute("aria-label", `Step ${event.step} at ${step.clock}, ${step.call}, ${what}, colour ${rgb6(event.colours[0])} to ${rgb6(event.colours[1])}`);
      button.addEventListener("click", () => select(event.step));
      return $("li", {}, button);
    }));
    if (!events.length) history.replaceChildren($("li", {text: "No step has drawn it: it is as the adapter started."}));
  }

  // Every step through `n` that drew pixel (x, y) or changed its value's colour, newest
  // first: {step, kind: "drawn" | "recoloured", before, after, colours: [before, after]}.
  function pixelHistory(x, y, n) {
    const {module} = state.record;
    return JSON.parse(module.UTF8ToString(module._web_inspect_history(x, y, n)));
  }

  function chip(colour) {
    const span = $("span", {class: "chip", "aria-hidden": "true"});
    span.style.background = css(colour);
    return span;
  }

  function pick(x, y) {
    state.pixel = {x: Math.min(Math.max(0, x), WIDTH - 1), y: Math.min(Math.max(0, y), HEIGHT - 1)};
    drawStep();
    keepInAddress();
  }

  screen.addEventListener("click", event => {
    const box = screen.getBoundingClientRect();
    pick(Math.floor(((event.clientX - box.left) / box.width) * WIDTH),
         Math.floor(((event.clientY - box.top) / box.height) * HEIGHT));
  });
  screen.addEventListener("keydown", event => {
    const by = event.shiftKey ? 8 : 1;
    const moves = {ArrowLeft: [-by, 0], ArrowRight: [by, 0], ArrowUp: [0, -by], ArrowDown: [0, by]};
    const move = moves[event.key];
    if (!move) return;
    event.preventDefault();
    pick(state.pixel.x + move[0], state.pixel.y + move[1]);
  });

  // ---- served live by intro-tool inspect -------------------------------------------------

  // The server says when the data files changed, and what check said of them; sound
  // files are fetched again and the run recorded again, at the same step and pixel.
  async function followLive(address) {
    let version = -1;
    for (;;) {
      let answer;
      try {
        const response = await fetch(`${address}?since=${version}`, {cache: "no-store"});
        answer = await response.json();
      } catch {
        await new Promise(resolve => setTimeout(resolve, 1000));
        continue;
      }
      if (answer.version === version) continue;
      const first = version === -1;
      version = answer.version;
      if (answer.faults) {
        alert.hidden = false;
        alert.textContent = `The data files cannot be loaded; the inspector shows them as they were.\n${answer.faults}`;
        continue;
      }
      alert.hidden = true;
      if (first) continue;
      const files = new Map();
      try {
        for (const name of window.INTRO_SITE?.data ?? []) {
          const response = await fetch(`data/${name}`, {cache: "no-store"});
          if (!response.ok) throw new Error(`data/${name}: HTTP ${response.status}`);
          files.set(name, new Uint8Array(await response.arrayBuffer()));
        }
      } catch (error) {
        said.textContent = `The changed files could not be fetched: ${error.message}`;
        continue;
      }
      state.liveFiles = files;
      if (state.open) {
        await open({step: state.step, pixel: state.pixel});
        inspector.generation += 1;
        said.textContent = `The data files changed: recorded again.`;
      }
    }
  }
  inspector.generation = 0;
  const liveNews = document.querySelector('meta[name="intro-inspect-live"]');
  if (liveNews) followLive(liveNews.content);

  // ---- from the address ---------------------------------------------------------------

  function fromAddress() {
    const view = parseHash();
    if (view && !(state.open && view.step === state.step && (!view.pixel || (view.pixel.x === state.pixel.x && view.pixel.y === state.pixel.y)))) {
      open(view);
    }
  }
  window.addEventListener("hashchange", fromAddress);
  inspector.open = open;
  inspector.close = close;
  inspector.toggle = toggle;
  inspector.select = n => select(n);
  inspector.history = (x, y, n) => pixelHistory(x, y, n);
  inspector.setZoom = z => {
    state.zoom = z;
    state.zoomChosen = true;
    zoom.value = String(z);
    drawStep();
  };

  // The page opens with the address's view once the program has loaded.
  const waitForProgram = () => {
    if (player.program?.() && player.dataFiles?.()) fromAddress();
    else setTimeout(waitForProgram, 50);
  };
  if (parseHash()) waitForProgram();
  // The screen after the selected step as 320 x 200 RGBA bytes, without marks.
  inspector.screenPixels = () => Array.from(sourceContext.getImageData(0, 0, WIDTH, HEIGHT).data);
  inspector.memory = () => state.record?.module.HEAPU8.length ?? 0;
})();
