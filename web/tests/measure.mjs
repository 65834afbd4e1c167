// What the page costs, measured in headless Chromium (not a test: figures depend on
// the machine):
//   node measure.mjs [cpu] [load]
// cpu:  processor time of all Chromium's processes over the whole presentation, from
//       opening the page to the final wait, then paused for PAUSED_S seconds, and last
//       the floor: a page that does nothing but
//       ask for every animation frame, for FLOOR_S seconds in the same browser;
// load: when the first screen with something on it reaches the canvas, and the first
//       contentful paint, on an emulated 100 ms / 10 Mbit link, from a server that
//       compresses and from one that does not, and on a second visit.
import { execFileSync } from "node:child_process";
import { readdirSync, readFileSync } from "node:fs";

import { launchChromium, serveDirectory, SITE_DIR } from "./support.mjs";

const PAUSED_S = 20;
const FLOOR_S = 60;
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

// Processor seconds of our Chromium's processes, by process type.
function chromiumSeconds() {
  const all = processes();
  const ours = new Set(all.filter(p => p.command.includes(TAG)).map(p => p.pid));
  for (let grown = true; grown; ) {
    grown = false;
    for (const p of all) {
      if (!ours.has(p.pid) && ours.has(p.parent)) ours.add(p.pid), (grown = true);
    }
  }
  const byType = {};
  for (const p of all.filter(p => ours.has(p.pid))) {
    const type = (p.command.match(/--type=([a-z-]+)/) || [null, "browser"])[1];
    const used = (Number(p.fields[11]) + Number(p.fields[12])) / clockTicks;
    byType[type] = (byType[type] || 0) + used;
  }
  return byType;
}

async function cpuOver(seconds, during) {
  const before = chromiumSeconds();
  const started = performance.now();
  await during();
  const wall = (performance.now() - started) / 1000;
  const after = chromiumSeconds();
  const parts = [];
  let total = 0;
  for (const type of Object.keys(after)) {
    const used = after[type] - (before[type] || 0);
    total += used;
    parts.push(`${type} ${((used / wall) * 100).toFixed(2)}`);
  }
  return `${((total / wall) * 100).toFixed(2)} % of one core over ${wall.toFixed(1)} s (${parts.join(", ")})`;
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
    const whole = await cpuOver(0, async () => {
      await page.goto(server.url);
      await page.waitForFunction(() => introPlayer.state === "awaiting key", null, {
        timeout: 300_000,
        polling: 1000,
      });
    });
    console.log(`whole presentation, ${visit} visit: ${whole}`);
    console.log(`frames presented: ${await page.evaluate(() => introPlayer.presented)}`);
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
  const paused = await cpuOver(0, () => new Promise(done => setTimeout(done, PAUSED_S * 1000)));
  console.log(`paused: ${paused}`);
  await page.close();
  const floorPage = await context.newPage();
  await floorPage.setContent(
    "<!doctype html><title>floor</title><script>" +
      "const loop = () => requestAnimationFrame(loop); requestAnimationFrame(loop);</script>",
  );
  const floor = await cpuOver(0, () => new Promise(done => setTimeout(done, FLOOR_S * 1000)));
  console.log(`floor, a page asking for every animation frame: ${floor}`);
  await browser.close();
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
