// What the page costs, measured in headless Chromium (not a test: figures depend on
// the machine):
//   node measure.mjs [cpu] [load]
// cpu:  processor time of all Chromium's processes over the whole presentation, from
//       opening the page to the final wait, split into its loading (to the program's
//       first step) and its playing; then paused for PAUSED_S seconds; then the floor:
//       a page that does nothing but ask for every animation frame, for FLOOR_S
//       seconds in the same browser; last, in a browser driven through a bare DevTools
//       pipe (whose tabs hide as a person's do), the page playing behind another tab
//       for HIDDEN_S seconds, and that browser with the other tab alone;
// load: when the first screen with something on it reaches the canvas, and the first
//       contentful paint, on an emulated 100 ms / 10 Mbit link, from a server that
//       compresses and from one that does not, and on a second visit.
import { execFileSync, spawn } from "node:child_process";
import { mkdtempSync, readdirSync, readFileSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";

import { findOnPath, launchChromium, serveDirectory, SITE_DIR } from "./support.mjs";

const PAUSED_S = 20;
const FLOOR_S = 60;
const HIDDEN_S = 20;
const LINK = { latency: 100, bits_per_second: 10e6 };
const clockTicks = Number(execFileSync("getconf", ["CLK_TCK"]).toString());
const asked = process.argv.slice(2);
const wants = what => asked.length === 0 || asked.includes(what);

// Our Chromium is the one started with this switch, which it ignores; its helpers are
// its descendants. Other browsers on the machine are not counted.
const TAG = `--intro-measure=${process.pid}`;

function processes() {
  const all = [];
  for (const pid of readdirSync("/proc").filter(name => /^\d+$/.test(name))) {
    try {
      // Chromium rewrites its children's command lines into one string.
      const command = readFileSync(`/proc/${pid}/cmdline`, "latin1").replaceAll("\0", " ");
      const fields = readFileSync(`/proc/${pid}/stat`, "latin1").split(") ")[1].split(" ");
      all.push({ pid: Number(pid), parent: Number(fields[1]), command, fields });
    } catch {}
  }
  return all;
}

// Processor seconds of our Chromium's processes, by process id, with their types.
function chromiumSeconds() {
  const all = processes();
  const ours = new Set(all.filter(p => p.command.includes(TAG)).map(p => p.pid));
  for (let grown = true; grown; ) {
    grown = false;
    for (const p of all) {
      if (!ours.has(p.pid) && ours.has(p.parent)) ours.add(p.pid), (grown = true);
    }
  }
  const byPid = new Map();
  for (const p of all.filter(p => ours.has(p.pid))) {
    const type = (p.command.match(/--type=([a-z-]+)/) || [null, "browser"])[1];
    byPid.set(p.pid, { type, used: (Number(p.fields[11]) + Number(p.fields[12])) / clockTicks });
  }
  return byPid;
}

// The processor time of our Chromium from now on: `spent()` tells it as the share of
// one core over the time since, in all and by type of process.
function cpuFrom() {
  const before = chromiumSeconds();
  const started = performance.now();
  return {
    spent() {
      const wall = (performance.now() - started) / 1000;
      const after = chromiumSeconds();
      // A process that ended meanwhile (the renderer of a closed page) is left out: its
      // time is no longer readable.
      const byType = {};
      let total = 0;
      for (const [pid, { type, used }] of after) {
        const spent = used - (before.get(pid)?.used || 0);
        byType[type] = (byType[type] || 0) + spent;
        total += spent;
      }
      const parts = Object.entries(byType)
        .filter(([, used]) => used > 0)
        .map(([type, used]) => `${type} ${((used / wall) * 100).toFixed(2)}`);
      return `${((total / wall) * 100).toFixed(2)} % of one core over ${wall.toFixed(1)} s (${parts.join(", ")})`;
    },
  };
}

async function cpuOver(during) {
  const cpu = cpuFrom();
  await during();
  return cpu.spent();
}

// Chromium driven through the DevTools protocol on a pipe, with none of Playwright's
// switches: one of them keeps every tab shown, so a tab opened over the page would not
// hide it. Resolves to { send(method, params, sessionId), close() }.
async function bareChromium(args) {
  const profile = mkdtempSync(join(tmpdir(), "intro-measure-"));
  const all = [...args, "--headless", "--disable-gpu", "--no-first-run",
    "--disable-background-networking", "--disable-component-update", "--disable-sync",
    `--user-data-dir=${profile}`, "--remote-debugging-pipe", "about:blank"];
  if (process.getuid?.() === 0) all.push("--no-sandbox");
  const child = spawn(findOnPath(["chromium", "chromium-browser"]), all, {
    stdio: ["ignore", "ignore", "ignore", "pipe", "pipe"],
  });
  const answers = new Map();
  let next = 0;
  let received = "";
  // Messages go both ways as JSON, each ended by a zero byte.
  child.stdio[4].on("data", chunk => {
    received += chunk.toString();
    for (let end; (end = received.indexOf("\0")) >= 0; received = received.slice(end + 1)) {
      const message = JSON.parse(received.slice(0, end));
      answers.get(message.id)?.(message);
      answers.delete(message.id);
    }
  });
  const send = (method, params = {}, sessionId = undefined) =>
    new Promise((resolve, reject) => {
      const id = ++next;
      answers.set(id, message =>
        message.error ? reject(new Error(`${method}: ${message.error.message}`)) : resolve(message.result));
      child.stdio[3].write(JSON.stringify({ id, method, params, sessionId }) + "\0");
    });
  return {
    send,
    close: async () => {
      await send("Browser.close").catch(() => {});
      await new Promise(done => (child.exitCode === null ? child.once("exit", done) : done()));
      rmSync(profile, { recursive: true, force: true });
    },
  };
}

async function waitUntil(test, what, timeout_ms = 60_000) {
  for (const started = performance.now(); !(await test()); ) {
    if (performance.now() - started > timeout_ms) throw new Error(`waited in vain for ${what}`);
    await new Promise(done => setTimeout(done, 100));
  }
}

if (wants("cpu")) {
  const server = await serveDirectory(SITE_DIR);
  const browser = await launchChromium([TAG]);
  const context = await browser.newContext({ viewport: { width: 960, height: 760 } });
  let page;
  // The first visit also loads the site into the service worker's cache; the second
  // loads nothing.
  for (const visit of ["first", "second"]) {
    await page?.close();
    page = await context.newPage();
    const whole = cpuFrom();
    await page.goto(server.url);
    // Looked at every 50 ms while it loads (a short while), then every second, so
    // that the looking costs little of what is measured.
    await page.waitForFunction(() => introPlayer.state !== "loading", null, { polling: 50 });
    const loading = whole.spent();
    const playing = cpuFrom();
    await page.waitForFunction(() => introPlayer.state === "awaiting key", null, {
      timeout: 300_000,
      polling: 1000,
    });
    console.log(`whole presentation, ${visit} visit: ${whole.spent()}`);
    console.log(`  loading, to the first step: ${loading}`);
    // The page plays once the font and the program are in: the pictures the later
    // scenes need, and the service worker's copy, still load in the first seconds.
    console.log(`  playing, from the first step to the final wait: ${playing.spent()}`);
    console.log(`  frames presented: ${await page.evaluate(() => introPlayer.presented)}`);
    if (visit === "first") {
      await page.evaluate(async () => {
        const registration = await navigator.serviceWorker.ready;
        const cache = await caches.open(`intro-${INTRO_SITE.version}`);
        while ((await cache.keys()).length < INTRO_SITE.files.length + 1 || !registration.active) {
          await new Promise(resolve => setTimeout(resolve, 100));
        }
      });
    }
  }
  await page.evaluate(() => (location.hash = "#t=30"));
  await page.waitForFunction(() => introPlayer.state === "playing" && introPlayer.seconds() > 30.5);
  await page.getByRole("button", { name: "Pause", exact: true }).click();
  const paused = await cpuOver(() => new Promise(done => setTimeout(done, PAUSED_S * 1000)));
  console.log(`paused: ${paused}`);
  await page.close();
  await new Promise(done => setTimeout(done, 2000));
  const floorPage = await context.newPage();
  await floorPage.setContent(
    "<!doctype html><title>floor</title><script>" +
      "const loop = () => requestAnimationFrame(loop); requestAnimationFrame(loop);</script>",
  );
  const floor = await cpuOver(() => new Promise(done => setTimeout(done, FLOOR_S * 1000)));
  console.log(`floor, a page asking for every animation frame: ${floor}`);
  await browser.close();

  // Hidden: the page plays from 20 s, then another tab is opened over it.
  const bare = await bareChromium([TAG]);
  const [tab] = (await bare.send("Target.getTargets")).targetInfos.filter(t => t.type === "page");
  const { sessionId } = await bare.send("Target.attachToTarget", { targetId: tab.targetId, flatten: true });
  const evaluate = async expression =>
    (await bare.send("Runtime.evaluate", { expression, returnByValue: true }, sessionId)).result.value;
  await bare.send("Page.navigate", { url: `${server.url}#t=20` }, sessionId);
  await waitUntil(() => evaluate("window.introPlayer?.state === 'playing' && introPlayer.seconds() > 20.5"),
    "the page to play");
  await bare.send("Target.createTarget", { url: "about:blank" });
  await waitUntil(() => evaluate("document.visibilityState === 'hidden'"), "the page to be hidden");
  const hidden = await cpuOver(() => new Promise(done => setTimeout(done, HIDDEN_S * 1000)));
  const still = await evaluate("[document.visibilityState, introPlayer.state, introPlayer.seconds()]");
  console.log(`hidden behind another tab: ${hidden}; then ${still[0]}, ${still[1]} at ${still[2].toFixed(2)} s`);
  // What that browser costs with a blank tab alone, for the figure above to be read by.
  await bare.send("Target.closeTarget", { targetId: tab.targetId });
  const blank = await cpuOver(() => new Promise(done => setTimeout(done, HIDDEN_S * 1000)));
  console.log(`that browser with the blank tab alone: ${blank}`);
  await bare.close();
  await server.close();
}

async function firstContent(browser, url, { fresh = true } = {}) {
  const context = fresh ? await browser.newContext() : browser.contexts()[0];
  const page = await context.newPage();
  const cdp = await context.newCDPSession(page);
  await cdp.send("Network.enable");
  await cdp.send("Network.emulateNetworkConditions", {
    offline: false,
    latency: LINK.latency,
    downloadThroughput: LINK.bits_per_second / 8,
    uploadThroughput: LINK.bits_per_second / 8,
  });
  await page.goto(url);
  await page.waitForFunction(() => introPlayer.firstContentMs !== null, null, { timeout: 60_000 });
  const times = await page.evaluate(() => ({
    content: introPlayer.firstContentMs,
    paint: performance.getEntriesByName("first-contentful-paint")[0]?.startTime,
  }));
  return { context, page, times };
}

if (wants("load")) {
  const browser = await launchChromium();
  for (const gzip of [true, false]) {
    const server = await serveDirectory(SITE_DIR, { gzip });
    const first = await firstContent(browser, server.url);
    const how = gzip ? "compressed" : "uncompressed";
    const ms = value => `${(value / 1000).toFixed(2)} s`;
    console.log(
      `first visit, ${how}: first screen with content ${ms(first.times.content)}, ` +
        `first contentful paint ${ms(first.times.paint)}`,
    );
    // A second visit in the same profile, once the service worker has the site.
    await first.page.evaluate(async () => {
      const registration = await navigator.serviceWorker.ready;
      const cache = await caches.open(`intro-${INTRO_SITE.version}`);
      while ((await cache.keys()).length < INTRO_SITE.files.length + 1 || !registration.active) {
        await new Promise(resolve => setTimeout(resolve, 100));
      }
    });
    const before = server.requests.length;
    const page = await first.context.newPage();
    const cdp = await first.context.newCDPSession(page);
    await cdp.send("Network.emulateNetworkConditions", {
      offline: false,
      latency: LINK.latency,
      downloadThroughput: LINK.bits_per_second / 8,
      uploadThroughput: LINK.bits_per_second / 8,
    });
    await page.goto(server.url);
    await page.waitForFunction(() => introPlayer.firstContentMs !== null);
    const second = await page.evaluate(() => introPlayer.firstContentMs);
    const asked = server.requests.slice(before);
    console.log(
      `second visit, ${how}: first screen with content ${ms(second)}; asked the server for ` +
        `${asked.length ? asked.join(", ") : "nothing"}`,
    );
    await first.context.close();
    await server.close();
  }
  await browser.close();
}
