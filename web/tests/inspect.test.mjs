// The page's step inspector in headless Chromium, against the native intro-tool: the
// screen after a step against `snapshot --step`, pixel histories against `why`, the
// outlines against the steps' arguments, links, and the keyboard alone. Prints what a
// seek costs and the inspector's memory, and writes the README's screenshot.
import assert from "node:assert/strict";
import { execFile, spawn } from "node:child_process";
import { copyFileSync, mkdtempSync, readdirSync, readFileSync, rmSync, truncateSync, writeFileSync } from "node:fs";
import { request } from "node:http";
import { availableParallelism, tmpdir } from "node:os";
import { join } from "node:path";
import { promisify } from "node:util";
import { after, before, describe, test } from "node:test";

import { decodeRgbaPng } from "./png.mjs";
import { collectErrors, INTRO_TOOL, launchChromium, serveDirectory, SITE_DIR } from "./support.mjs";

const run = promisify(execFile);
const DATA = join(SITE_DIR, "data");
const SCREENSHOT = process.env.INTRO_INSPECTOR_SCREENSHOT || join(SITE_DIR, "..", "inspector.png");
const TIMEOUT_MS = 60_000;

let server;
let browser;
let scratch;

before(async () => {
  server = await serveDirectory(SITE_DIR);
  browser = await launchChromium();
  scratch = mkdtempSync(join(tmpdir(), "intro-inspect-"));
});

after(async () => {
  await browser?.close();
  await server?.close();
  if (scratch) rmSync(scratch, { recursive: true, force: true });
});

async function openInspector(hash, { viewport = { width: 1400, height: 900 }, context } = {}) {
  const page = await (context ?? browser).newPage(context ? undefined : { viewport });
  const errors = collectErrors(page);
  await page.goto(`${server.url}${hash}`);
  if (hash.includes("inspect")) await ready(page);
  return { page, errors };
}

const ready = page =>
  page.waitForFunction(() => window.introInspector?.ready, null, { timeout: TIMEOUT_MS });
const view = page => page.evaluate(() => ({ ...introInspector.state.pixel, step: introInspector.state.step }));

// Runs intro-tool a few at a time.
async function pool(items, work) {
  const results = new Array(items.length);
  let next = 0;
  const worker = async () => {
    while (next < items.length) {
      const i = next++;
      results[i] = await work(items[i]);
    }
  };
  await Promise.all(Array.from({ length: Math.min(availableParallelism(), items.length) }, worker));
  return results;
}

async function snapshot(step) {
  const out = join(scratch, `step-${step}.png`);
  await run(INTRO_TOOL, ["snapshot", "--step", String(step), out, "--data", DATA]);
  return decodeRgbaPng(readFileSync(out)).pixels;
}

// why's history lines, as the page lists its entries: "<step> drew <before> -> <after>" or
// "<step> recoloured <value>", with the colours.
async function why(x, y, step) {
  const { stdout } = await run(INTRO_TOOL, ["why", `${x},${y}`, "--step", String(step), "--data", DATA]);
  return stdout.trim().split("\n").slice(1).map(line => {
    const m = /^(\d+) \S+ \S+ (?:drew (\d+) -> (\d+)|recoloured (\d+)) colour (\d+),(\d+),(\d+) -> (\d+),(\d+),(\d+)$/.exec(line);
    assert.ok(m, line);
    const n = Number;
    return {
      step: n(m[1]),
      kind: m[2] !== undefined ? "drawn" : "recoloured",
      before: n(m[2] ?? m[4]),
      after: n(m[3] ?? m[4]),
      colours: [[n(m[5]), n(m[6]), n(m[7])], [n(m[8]), n(m[9]), n(m[10])]],
    };
  });
}

// A seeded random: the same pixels on every run.
function seeded(seed) {
  let state = seed >>> 0;
  return () => {
    state = (Math.imul(state, 1664525) + 1013904223) >>> 0;
    return state / 2 ** 32;
  };
}

describe("the inspector", { timeout: 300_000 }, () => {
  test("the screen after every tenth step is snapshot --step's, and seeks are timed", async () => {
    const { page, errors } = await openInspector("#inspect=0");
    const last = await page.evaluate(() => introInspector.state.record.steps.length - 1);
    const steps = [];
    for (let n = 0; n <= last; n += 10) steps.push(n);
    if (steps.at(-1) !== last) steps.push(last);
    const references = await pool(steps, snapshot);
    for (const [i, n] of steps.entries()) {
      const pixels = await page.evaluate(step => {
        introInspector.select(step);
        return introInspector.screenPixels();
      }, n);
      assert.ok(Buffer.from(pixels).equals(references[i]), `the screen after step ${n}`);
    }
    // Every step once, each seek timed (the screen, its marks, planes, palette, picture
    // and the chosen pixel's history).
    const figures = await page.evaluate(() => {
      const times = [];
      const steps = introInspector.state.record.steps.length;
      for (let n = 0; n < steps; n++) {
        const start = performance.now();
        introInspector.select(n);
        times.push(performance.now() - start);
      }
      const historyStart = performance.now();
      introInspector.history(160, 100, steps - 1);
      const historyMs = performance.now() - historyStart;
      times.sort((a, b) => a - b);
      return {
        medianMs: times[times.length >> 1],
        slowestMs: times.at(-1),
        historyMs,
        memoryMb: introInspector.memory() / 2 ** 20,
        recordMb: introInspector.recordBytes / 2 ** 20,
      };
    });
    console.log(
      `inspector in the page: seek median ${figures.medianMs.toFixed(1)} ms, slowest ` +
        `${figures.slowestMs.toFixed(1)} ms; a pixel's history ${figures.historyMs.toFixed(1)} ms; ` +
        `the inspecting instance's memory ${figures.memoryMb.toFixed(0)} MB ` +
        `(the record ${figures.recordMb.toFixed(1)} MB)`,
    );
    assert.deepEqual(errors, []);
    await page.close();
  });

  test("the history of twenty seeded pixels is why's", async () => {
    const { page, errors } = await openInspector("#inspect=0");
    const last = await page.evaluate(() => introInspector.state.record.steps.length - 1);
    const random = seeded(20);
    const pixels = Array.from({ length: 20 }, () => [Math.floor(random() * 320), Math.floor(random() * 200)]);
    const expected = await pool(pixels, ([x, y]) => why(x, y, last));
    for (const [i, [x, y]] of pixels.entries()) {
      const shown = await page.evaluate(([x, y, n]) => introInspector.history(x, y, n), [x, y, last]);
      assert.deepEqual(shown, expected[i], `pixel ${x},${y}`);
    }
    assert.deepEqual(errors, []);
    await page.close();
  });

  test("the outlines are the step's rectangles, drawn where its arguments say", async () => {
    const { page, errors } = await openInspector("#inspect=0");
    const steps = await page.evaluate(() => introInspector.state.record.steps);
    const VIEW_LEFT = 32;
    let blits = 0;
    for (const [n, step] of steps.entries()) {
      const args = /^(?:blit_picture|copy_screen_box)\(([-\d,]+)\)$/.exec(step.call)?.[1].split(",").map(Number);
      if (!args) continue;
      blits += 1;
      const [srcX, srcY, dstX, dstY, width, height] = args;
      const bytes = x => Math.trunc(x / 8) * 8;
      assert.deepEqual(step.wrote, [bytes(dstX) + VIEW_LEFT, dstY, bytes(width), height], `step ${n} ${step.call}`);
      if (step.op === "copy_screen_box") {
        assert.deepEqual(step.read, [bytes(srcX) + VIEW_LEFT, srcY, bytes(width), height], step.call);
      } else {
        assert.equal(step.picture, args[6], step.call);
        assert.deepEqual(step.read.slice(2), [bytes(width), height], step.call);
      }
    }
    assert.ok(blits > 50, `the run blits (${blits})`);
    // On the zoomed screen the written rectangle's top edge is yellow.
    const n = steps.findIndex(step => step.op === "blit_picture" && step.wrote[2] >= 16);
    const edge = await page.evaluate(n => {
      introInspector.select(n);
      introInspector.setZoom(2);
      const [x, y, w] = introInspector.state.record.steps[n].wrote;
      const canvas = document.getElementById("inspect-screen");
      return Array.from(canvas.getContext("2d").getImageData(x * 2 + w, y * 2 + 1, 1, 1).data);
    }, n);
    assert.deepEqual(edge, [255, 255, 0, 255], `the outline of step ${n}`);
    assert.deepEqual(errors, []);
    await page.close();
  });

  test("a link holds the view, and opening it gives the view back", async () => {
    const context = await browser.newContext({ viewport: { width: 1400, height: 900 } });
    await context.grantPermissions(["clipboard-read", "clipboard-write"]);
    const { page, errors } = await openInspector("#inspect=212&px=100,50", { context });
    assert.deepEqual(await view(page), { x: 100, y: 50, step: 212 });
    await page.locator("#inspect-steps").focus();
    await page.keyboard.press("ArrowRight");
    await page.locator("#inspect-screen").focus();
    await page.keyboard.press("Shift+ArrowDown");
    assert.equal(new URL(page.url()).hash, "#inspect=213&px=100,58");
    await page.getByRole("button", { name: "Copy link", exact: true }).click();
    const link = await page.evaluate(() => navigator.clipboard.readText());
    assert.equal(link, page.url());
    const shown = await page.locator("#inspect-pixel").textContent();
    const again = await openInspector(new URL(link).hash, { context });
    assert.deepEqual(await view(again.page), { x: 100, y: 58, step: 213 });
    assert.equal(await again.page.locator("#inspect-pixel").textContent(), shown);
    assert.deepEqual([...errors, ...again.errors], []);
    await context.close();
  });

  test("is loaded only when asked for: its button loads it, then opens and closes it", async () => {
    const own = await serveDirectory(SITE_DIR);
    // No service worker, which keeps inspect.js for offline visits: the requests are the page's.
    const context = await browser.newContext({ viewport: { width: 1400, height: 900 }, serviceWorkers: "block" });
    const page = await context.newPage();
    const errors = collectErrors(page);
    try {
      await page.goto(own.url);
      await page.waitForFunction(() => introPlayer.state === "playing", null, { timeout: TIMEOUT_MS });
      assert.ok(!own.requests.includes("/inspect.js"), "inspect.js loaded unasked");
      const button = page.getByRole("button", { name: "Inspect", exact: true });
      await button.click();
      await ready(page);
      assert.ok(await page.locator("#inspector").isVisible());
      await page.getByRole("button", { name: "Close the inspector", exact: true }).click();
      assert.ok(await page.locator("#inspector").isHidden());
      await button.click();
      await page.waitForFunction(() => !document.getElementById("inspector").hidden);
      assert.equal(own.requests.filter(path => path === "/inspect.js").length, 1);
      assert.deepEqual(errors, []);
    } finally {
      await context.close();
      await own.close();
    }
  });

  test("the keyboard alone opens it, moves about, asks who drew a pixel and closes it", async () => {
    const { page, errors } = await openInspector("");
    await page.waitForFunction(() => introPlayer.state === "playing", null, { timeout: TIMEOUT_MS });
    await page.keyboard.press("i");
    await ready(page);
    const focused = () => page.evaluate(() => document.activeElement.id);
    assert.equal(await focused(), "inspect-steps");
    const step = async () => (await view(page)).step;
    await page.keyboard.press("Home");
    assert.equal(await step(), 0);
    await page.keyboard.press("ArrowRight");
    await page.keyboard.press("ArrowRight");
    assert.equal(await step(), 2);
    const starts = await page.evaluate(() => introInspector.state.record.steps.map(s => s.start));
    await page.keyboard.press("Shift+ArrowRight");
    const later = await step();
    assert.ok(starts[later] >= starts[2] + 1 && starts[later - 1] < starts[2] + 1, `a second on: step ${later}`);
    await page.keyboard.press("End");
    assert.equal(await step(), starts.length - 1);
    // The count and the position number the steps alike, from 0.
    const last = starts.length - 1;
    assert.equal(await page.locator(".steps-column .count").textContent(), `${starts.length} steps (0–${last})`);
    assert.match(await page.locator("#inspect-time").textContent(), new RegExp(`^step ${last} of 0–${last} · `));
    assert.equal(
      await page.locator("#inspect-steps").getAttribute("aria-activedescendant"),
      `inspect-step-${starts.length - 1}`,
    );
    // The filter, then the list as filtered.
    await page.keyboard.press("Shift+Tab");
    assert.equal(await focused(), "inspect-filter");
    await page.keyboard.type("show_picture");
    await page.keyboard.press("Tab");
    await page.keyboard.press("Home");
    const options = await page.locator("#inspect-steps").getByRole("option").allTextContents();
    assert.ok(options.length > 0 && options.every(text => text.includes("show_picture")), options.join("; "));
    const first = await step();
    await page.keyboard.press("ArrowDown");
    const second = await step();
    assert.ok(second > first, "down goes to the next step shown");
    assert.match(await page.locator("#inspect-step-title").textContent(), /show_picture/);
    // A pixel from the keyboard, then a step of its history.
    await page.locator("#inspect-screen").focus();
    await page.keyboard.press("ArrowLeft");
    assert.equal((await view(page)).x, 159);
    const entries = page.locator("#inspect-history button");
    assert.ok((await entries.count()) > 0, "the pixel has a history");
    const target = Number((await entries.first().textContent()).split(" ")[0]);
    await entries.first().focus();
    await page.keyboard.press("Enter");
    assert.equal(await step(), target);
    await page.keyboard.press("Escape");
    assert.ok(await page.locator("#inspector").isHidden());
    assert.equal(await page.evaluate(() => document.activeElement.getAttribute("aria-label")), "Inspect");
    assert.equal(await page.evaluate(() => introPlayer.paused), false, "the player goes on as it was");
    // Play from here: the player from the step's moment on, in real time.
    await page.keyboard.press("Enter");
    await ready(page);
    await page.locator("#inspect-steps").focus();
    await page.keyboard.press("Home");
    for (let i = 0; i < 88; i++) await page.keyboard.press("ArrowRight");
    const from = starts[88];
    await page.getByRole("button", { name: "Play from here", exact: true }).press("Enter");
    await page.waitForFunction(s => introPlayer.state === "playing" && introPlayer.seconds() > s + 0.2, from, { timeout: TIMEOUT_MS });
    assert.ok((await page.evaluate(() => introPlayer.seconds())) < from + 30, "it plays on from the step");
    assert.ok(await page.locator("#inspector").isHidden());
    assert.deepEqual(errors, []);
    await page.close();
  });

  test("intro-tool inspect serves only its files, to its own name, and the page follows the data", async () => {
    const data = join(scratch, "live");
    rmSync(data, { recursive: true, force: true });
    mkdtempSync(join(scratch, "x"));
    const { mkdirSync } = await import("node:fs");
    mkdirSync(data);
    for (const name of readdirSync(DATA)) copyFileSync(join(DATA, name), join(data, name));
    const tool = spawn(INTRO_TOOL, ["inspect", "--data", data, "--no-open"], { stdio: ["ignore", "pipe", "inherit"] });
    try {
      const address = await new Promise((resolve, reject) => {
        let out = "";
        tool.stdout.on("data", chunk => {
          out += chunk;
          const found = /http:\/\/127\.0\.0\.1:(\d+)\//.exec(out);
          if (found) resolve({ url: found[0], port: Number(found[1]) });
        });
        tool.on("exit", status => reject(new Error(`intro-tool inspect ended with ${status}: ${out}`)));
      });
      // Raw requests: the path as written, the Host header as given.
      const get = (path, host = `127.0.0.1:${address.port}`) =>
        new Promise((resolve, reject) => {
          // A host of null sends none.
          const headers = host === null ? {} : { Host: host };
          const asked = request({ host: "127.0.0.1", port: address.port, path, headers, setHost: host !== null }, response => {
            response.resume();
            response.on("end", () => resolve(response.statusCode));
          });
          asked.on("error", reject);
          asked.end();
        });
      const cases = [
        ["/", 200], ["/index.html", 200], ["/inspect.js", 200], ["/data/op1001.scr", 200],
        ["/sw.js", 200], ["/data/", 404], ["/data", 404], ["/../../../etc/passwd", 404],
        ["/data/../intro.wasm", 404], ["/%2e%2e/%2e%2e/etc/passwd", 404], ["/data/texts.json", 404],
        ["/data.zip", 404], ["/intro.wasm.gz", 200],
        ["/tests/", 404], ["/.", 404],
      ];
      for (const [path, status] of cases) assert.equal(await get(path), status, path);
      assert.equal(await get("/", `localhost:${address.port}`), 200, "localhost by name");
      for (const host of ["evil.example", `evil.example:${address.port}`, "127.0.0.1", `127.0.0.1:${address.port + 1}`, `127.0.0.1:${address.port}.evil.example`, null]) {
        assert.equal(await get("/", host), 403, `Host: ${host}`);
        assert.equal(await get("/data/op1001.scr", host), 403, `Host: ${host}`);
      }

      const page = await browser.newPage({ viewport: { width: 1400, height: 900 } });
      const errors = collectErrors(page);
      await page.goto(`${address.url}#inspect=7&px=100,60`);
      await ready(page);
      const before = await page.evaluate(() => introInspector.screenPixels());
      // Step 7 reveals the first scene's background: a picture with other pixels shows.
      const background = join(data, "op1001.scr");
      const bytes = readFileSync(background);
      for (let i = 8; i < bytes.length; i++) bytes[i] = ~bytes[i];
      const changed = Date.now();
      writeFileSync(background, bytes);
      await page.waitForFunction(() => introInspector.generation === 1, null, { timeout: TIMEOUT_MS });
      const reached = Date.now() - changed;
      assert.deepEqual(await view(page), { x: 100, y: 60, step: 7 });
      const after = await page.evaluate(() => introInspector.screenPixels());
      assert.ok(!Buffer.from(after).equals(Buffer.from(before)), "the changed picture is shown");
      console.log(`intro-tool inspect: a changed picture reached the open page in ${reached} ms`);
      // A file cut short: the page says what check says and keeps what it showed.
      truncateSync(background, 20);
      const alert = page.getByRole("alert");
      await alert.waitFor({ state: "visible", timeout: TIMEOUT_MS });
      const { stderr } = await run(INTRO_TOOL, ["check", "--data", data]).catch(error => error);
      assert.ok(stderr.trim(), "check reports the fault");
      assert.ok((await alert.textContent()).includes(stderr.trim()), await alert.textContent());
      assert.equal(await page.evaluate(() => introInspector.generation), 1);
      assert.deepEqual(errors, []);
      await page.close();
    } finally {
      tool.kill();
    }
  });

  test("on a phone it is one column, and the README's screenshot is taken", async () => {
    const phone = await openInspector("#inspect=140&px=236,70", { viewport: { width: 390, height: 844 } });
    const widths = await phone.page.evaluate(() =>
      ["inspect-steps", "inspect-screen", "inspect-history"].map(id => document.getElementById(id).getBoundingClientRect().right),
    );
    for (const right of widths) assert.ok(right <= 390, `inside the width (${widths})`);
    await phone.page.close();
    // At 33 s, who drew the crane's wing tip: the crane's picture, drawn whole over the farm.
    const { page, errors } = await openInspector("#inspect=86&px=199,35", { viewport: { width: 1440, height: 900 } });
    await page.evaluate(() => introInspector.setZoom(2));
    await page.screenshot({ path: SCREENSHOT });
    assert.deepEqual([...phone.errors, ...errors], []);
    await page.close();
  });
});
