// Plays the built page in headless Chromium and holds what it shows against the
// screens intro-tool renders on the virtual clock. Controls are found by role and
// name, as assistive technology finds them.
import assert from "node:assert/strict";
import { execFile } from "node:child_process";
import {
  copyFileSync,
  mkdirSync,
  mkdtempSync,
  readdirSync,
  rmSync,
  truncateSync,
  unlinkSync,
  writeFileSync,
} from "node:fs";
import { tmpdir } from "node:os";
import { basename, join } from "node:path";
import { pathToFileURL } from "node:url";
import { promisify } from "node:util";
import { after, before, describe, test } from "node:test";

import { devices } from "playwright-core";

import {
  collectErrors,
  colourCount,
  INTRO_TOOL,
  launchChromium,
  MAKE_SYNTHETIC_DATA,
  ReferenceScreens,
  serveDirectory,
  SITE_DIR,
} from "./support.mjs";
import { decodeRgbaPng } from "./png.mjs";

const run = promisify(execFile);

// The canvas holds the program's screen of the moment the program began its wait
// (introPlayer.shownSeconds), however late the animation frame came. That screen is
// the virtual one of the same moment, unless the program fell behind: a page that
// cannot run it on time (a busy machine) delays its steps, and what it draws comes
// that much later from then on. The lag is no floor, though: steps that wait for the
// display's retrace or for the next tick line up with them again, so a program behind
// by part of a tick or two catches up. So each screen is looked for from a little
// less than the lag found so far, in steps shorter than any screen is shown, up to a
// limit; it is never looked for ahead of the page's clock.
const LAG_STEP_S = 0.005;
const LAG_CATCH_UP_S = 0.1;
const MAX_LAG_S = 3;
const CAPTURE_EVERY_S = 0.4;
const TICK_HZ = 1193182 / 19886;
const PAGE_TIMEOUT_MS = 180_000;
// The README's picture of the page on a phone.
const INTRO_DATA_NAMES = ["opfont.fnt", "op1001.scr", "op1002.scr", "op1003.scr", "op2001.scr",
  "op2002.scr", "op3001.scr", "op3002.scr", "op4001.scr", "op4002.scr", "op9001.scr", "op9002.scr",
  "op9003.scr"];
// The program and the data as they are, beside what the page loads: packed.
const UNPACKED_PATHS = ["/intro.js", "/intro.wasm", ...INTRO_DATA_NAMES.map(name => `/data/${name}`)];
const PACKED_PATHS = ["/intro.js.gz", "/intro.wasm.gz", "/data.zip"];
const PHONE_SCREENSHOT = process.env.INTRO_PAGE_SCREENSHOT || join(SITE_DIR, "..", "page-on-a-phone.png");
const CONTROLS = ["Pause", "Restart", "Position", "Subtitles", "Full screen", "Your data files", "Inspect"];

let server;
let browser;
let references;
let timelineEnd;
let scratch;

before(async () => {
  server = await serveDirectory(SITE_DIR);
  browser = await launchChromium();
  references = new ReferenceScreens(BUILTIN_DATA);
  scratch = mkdtempSync(join(tmpdir(), "intro-web-data-"));
});

after(async () => {
  await browser?.close();
  await server?.close();
  references?.dispose();
  if (scratch) rmSync(scratch, { recursive: true, force: true });
});

// The last frame: the screen when the final wait begins, at the presentation's length
// (which the page knows from the program).
async function lastFrame(page) {
  return references.at(await page.evaluate(() => introPlayer.length));
}

// The first moment of the virtual clock from which the screen stays the last frame.
function endOfTimeline(page) {
  timelineEnd ??= (async () => {
    const last = await lastFrame(page);
    let [low, high] = [0, await page.evaluate(() => introPlayer.length)];
    while (high - low > 0.001) {
      const middle = (low + high) / 2;
      if ((await references.at(middle)).equals(last)) high = middle;
      else low = middle;
    }
    return high;
  })();
  return timelineEnd;
}

// Where on the virtual clock a screen that the page showed at `seconds` was shown.
async function whenShown(pixels, seconds, screens = references) {
  for (let back = 0.01; back <= 3; back += 0.01) {
    if (pixels.equals(await screens.at(seconds - back))) {
      return `is the screen of ${back.toFixed(2)} s earlier`;
    }
    if (pixels.equals(await screens.at(seconds + back))) {
      return `is the screen of ${back.toFixed(2)} s later`;
    }
  }
  return "is no screen of the 3 s around it";
}

// Every text the live region takes, in order, from the page's first moment on, in
// window.announced.
async function recordAnnouncements(page) {
  await page.addInitScript(() => {
    window.announced = [];
    document.addEventListener("DOMContentLoaded", () => {
      const live = document.getElementById("live");
      const observer = new MutationObserver(() => {
        if (live.textContent) window.announced.push(live.textContent);
      });
      observer.observe(live, { childList: true, characterData: true, subtree: true });
    });
  });
}

const announced = page => page.evaluate(() => window.announced);

// What the live region says for each card, in the order they come: the card's lines
// as `intro-tool texts` gives them, without the glyphs that are no letters.
async function cardAnnouncements() {
  const { stdout } = await run(INTRO_TOOL, ["texts"]);
  const texts = JSON.parse(stdout);
  const cards = ["dedication_text", "title_text", "story_credit_text", "scenario_credit_text",
                 "program_credit_text"];
  return cards.map(name =>
    texts[name].replace(/[^\x20-\x7e\n]/g, "").split("\n").map(line => line.trim())
      .filter(Boolean).join(". "));
}

async function openPage(hash = "", options = {}) {
  const page = await browser.newPage({ viewport: { width: 960, height: 760 }, ...options });
  const errors = collectErrors(page);
  await recordAnnouncements(page);
  await page.goto(server.url + hash);
  await page.waitForFunction(() => window.introPlayer?.state === "playing");
  references.length = await page.evaluate(() => introPlayer.length);
  return { page, errors };
}

async function waitForState(page, state) {
  await page.waitForFunction(s => introPlayer.state === s, state, {
    timeout: PAGE_TIMEOUT_MS,
    polling: 100,
  });
}

// The canvas's pixels (the 320x200 screen, however large the canvas is drawn) with
// the program's state, its clock and the moment whose screen the canvas shows, read
// in one turn of the page's event loop.
async function readCanvas(page) {
  const { base64, state, seconds, shown } = await page.evaluate(() => {
    const canvas = document.getElementById("screen");
    const small = document.createElement("canvas");
    small.width = 320;
    small.height = 200;
    const context = small.getContext("2d");
    context.imageSmoothingEnabled = false;
    context.drawImage(canvas, 0, 0, 320, 200);
    const bytes = context.getImageData(0, 0, 320, 200).data;
    let text = "";
    for (let i = 0; i < bytes.length; i += 0x8000) {
      text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
    }
    return {
      base64: btoa(text),
      state: introPlayer.state,
      seconds: introPlayer.seconds(),
      shown: introPlayer.shownSeconds,
    };
  });
  return { pixels: Buffer.from(base64, "base64"), state, seconds, shown };
}

async function canvasPixels(page) {
  return (await readCanvas(page)).pixels;
}

// Whether the canvas shows `pixels` within a second.
async function canvasBecomes(page, pixels) {
  for (let tries = 0; tries < 20; tries++) {
    if ((await canvasPixels(page)).equals(pixels)) return true;
    await new Promise(resolve => setTimeout(resolve, 50));
  }
  return false;
}

// The moment at or up to MAX_LAG_S before `shown`, from `fromLag` on, whose screen is
// `pixels`; fails naming where the screen was seen instead.
async function momentOf(pixels, shown, fromLag = 0, screens = references) {
  for (let back = Math.max(0, fromLag); back <= MAX_LAG_S; back += LAG_STEP_S) {
    if (pixels.equals(await screens.at(shown - back))) return { at: shown - back, lag: back };
  }
  assert.fail(`the canvas showing ${shown} s ${await whenShown(pixels, shown - fromLag, screens)}`);
}

function states(history) {
  return history.map(entry => entry.state);
}

function paused(page) {
  return page.evaluate(() => introPlayer.paused);
}

const sleep = ms => new Promise(resolve => setTimeout(resolve, ms));

// `zip`, made of the files of `directory` at its top.
async function zipOf(directory, zip) {
  await run("python3", ["-m", "zipfile", "-c", zip, ...readdirNames(directory)], { cwd: directory });
  return zip;
}

// Opens the page and gives it the archive `zip` through "Your data files", which it
// gives back.
async function playArchive(page, zip) {
  await page.goto(server.url);
  await waitForState(page, "playing");
  const files = page.getByLabel("Your data files");
  await files.setInputFiles(zip);
  await page.waitForFunction(() => !document.getElementById("builtin-set").hidden);
  return files;
}

// The page's own data set: what it plays, and what it plays a user's files over.
const BUILTIN_DATA = join(SITE_DIR, "data");

// Gives the page the files of `directory`, which `intro-tool check` refuses over the
// built-in set, and holds the page's message against the check's own lines, named as
// the page names the files: by their names. Then plays the built-in set again.
async function refusedLikeCheck(page, files, directory, what = directory) {
  const { stderr } = await run(INTRO_TOOL, ["check", "--data", directory, "--data", BUILTIN_DATA])
    .catch(error => error);
  const expected = stderr.trim().split("\n")
    .map(line => line.replace(`${directory}/`, "").replace(`${BUILTIN_DATA}/`, ""));
  await files.setInputFiles(readdirNames(directory).map(name => join(directory, name)));
  await waitForState(page, "failed");
  assert.equal(await page.textContent("#notice-text"), "These files cannot be played:");
  assert.deepEqual((await page.textContent("#notice-detail")).trim().split("\n"), expected, what);
  await page.getByRole("button", { name: "Play the built-in set", exact: true }).click();
  await waitForState(page, "playing");
  return expected;
}

describe("the page", { concurrency: true }, () => {
  test("shows what the program draws, the first card and the later scenes included", async t => {
    const { page, errors } = await openPage();
    const sample = () => page.evaluate(() => [performance.now(), introPlayer.tickCount()]);
    let firstMs, firstTicks;
    const captures = [];
    for (let at = CAPTURE_EVERY_S; ; at += CAPTURE_EVERY_S) {
      await page.waitForFunction(
        s => introPlayer.state !== "playing" || introPlayer.seconds() >= s,
        at,
        { timeout: PAGE_TIMEOUT_MS },
      );
      const { pixels, state, seconds, shown } = await readCanvas(page);
      if (state !== "playing") break;
      captures.push({ seconds, shown, pixels });
      // The timer runs at the raised rate from the first moment on.
      if (captures.length === 1) [firstMs, firstTicks] = await sample();
    }
    const [lastMs, lastTicks] = await sample();

    // Both counts are read with the page's clock, so they agree to a tick.
    const span = (lastMs - firstMs) / 1000;
    const tickRate = (lastTicks - firstTicks) / span;
    t.diagnostic(`tick rate ${tickRate.toFixed(4)} Hz over ${span.toFixed(1)} s`);
    assert.ok(Math.abs(tickRate - TICK_HZ) * span <= 1.5, `${tickRate} Hz`);

    const end = await endOfTimeline(page);
    let firstCardHeld = null;
    let laterScene = null;
    let lag = 0;
    let maxLag = 0;
    let latestShown = 0;
    // Where most screens are found on a machine that keeps up, rendered side by side.
    await Promise.all(captures.map(({ shown }) => references.at(shown)));
    for (const { seconds, shown, pixels } of captures) {
      // Frames reach the canvas in the program's order.
      assert.ok(shown >= latestShown, `the canvas went back from ${latestShown} s to ${shown} s`);
      assert.ok(shown <= seconds, `the canvas shows ${shown} s, ahead of the clock at ${seconds} s`);
      latestShown = shown;
      const found = await momentOf(pixels, shown, lag - LAG_CATCH_UP_S);
      lag = found.lag;
      maxLag = Math.max(maxLag, lag);
      const colours = colourCount(pixels);
      const held = pixels.equals(await references.at(found.at + 0.3));
      if (firstCardHeld === null && colours > 1 && held) firstCardHeld = { at: found.at, colours };
      if (found.at > end / 2 && colours > 2) laterScene ??= { at: found.at, colours };
    }
    t.diagnostic(`${captures.length} moments equal, the program at most ${maxLag.toFixed(3)} s behind`);
    // Screen readers hear every card and every caption once, as it comes, and not
    // the clock, which is no live region.
    const said = await announced(page);
    assert.deepEqual(said.filter(text => !text.startsWith("Caption: ")), await cardAnnouncements());
    const captions = said.filter(text => text.startsWith("Caption: "));
    assert.equal(new Set(captions).size, 3, `three captions, each once: ${captions}`);
    assert.equal(captions.length, 3, `three captions, each once: ${captions}`);
    const clockLive = await page.evaluate(() =>
      document.getElementById("time").closest(
        '[aria-live]:not([aria-live="off"]), [role="status"], [role="log"], [role="alert"], output'));
    assert.equal(clockLive, null, "the clock is in a live region");
    assert.ok(firstCardHeld, "no held text card was seen");
    assert.equal(firstCardHeld.colours, 2, "the first screen held shows the card's two colours");
    assert.ok(laterScene, "no scene of the second half was seen");
    assert.deepEqual(errors, []);
    await page.close();
  });

  test("waits at the last frame for a key that gives a character, Space too, paused or not, then plays again", async () => {
    const { page, errors } = await openPage("#t=60");
    await page.getByRole("button", { name: "Full screen", exact: true }).click();
    await page.waitForFunction(() => document.fullscreenElement?.id === "stage");
    // F11 is the page's on the stage.
    await page.focus("#stage");
    await page.keyboard.press("F11");
    await page.waitForFunction(() => document.fullscreenElement === null);

    await waitForState(page, "awaiting key");
    // The last frame reaches the canvas on the animation frame after the wait begins.
    assert.ok(
      await canvasBecomes(page, await lastFrame(page)),
      "the last frame is shown during the final wait",
    );
    assert.equal(await page.textContent("#hint"), "Tap or press a key");
    assert.ok(await page.isVisible("#hint"));
    await page.keyboard.press("Shift");
    await page.waitForFunction(
      () => introPlayer.history.filter(entry => entry.state === "awaiting key").length === 2,
    );
    assert.equal(await page.evaluate(() => introPlayer.state), "awaiting key");
    assert.ok(await page.isHidden("#notice"));

    // Paused, Space at the final wait is the presentation's key, not the pause's.
    await page.getByRole("button", { name: "Pause", exact: true }).click();
    await page.focus("#stage");
    await page.keyboard.press(" ");
    await waitForState(page, "over");
    assert.ok(await page.isVisible("#notice"));
    assert.match(await page.textContent("#notice-text"), /over/);
    const blank = Buffer.alloc(320 * 200 * 4);
    for (let i = 3; i < blank.length; i += 4) blank[i] = 255;
    assert.ok(await canvasBecomes(page, blank), "text mode shows a black canvas");

    const ended = await page.evaluate(() => introPlayer.seconds());
    await page.getByRole("button", { name: "Play again", exact: true }).click();
    await waitForState(page, "playing");
    assert.ok(await page.isHidden("#notice"));
    assert.ok(!(await paused(page)), "Play again plays");
    // A new presentation's clock starts from 0: far below where the last one ended.
    const restarted = await page.evaluate(() => introPlayer.seconds());
    assert.ok(restarted < ended / 2, `the clock starts again (${restarted} s after ${ended} s)`);
    assert.deepEqual(errors, []);
    await page.close();
  });

  test("a key pressed while loading or playing ends the final wait when it comes", async () => {
    const page = await browser.newPage();
    const errors = collectErrors(page);
    await page.goto(`${server.url}#t=55`, { waitUntil: "commit" });
    // A key on the stage as soon as the page can take one, while it still loads.
    const stateThen = await page.evaluate(async () => {
      while (!window.introPlayer) await new Promise(resolve => setTimeout(resolve, 1));
      const state = introPlayer.state;
      const key = new KeyboardEvent("keydown", { key: "Enter", bubbles: true });
      document.getElementById("stage").dispatchEvent(key);
      return state;
    });
    assert.equal(stateThen, "loading");
    await waitForState(page, "over");
    const history = await page.evaluate(() => introPlayer.history);
    assert.deepEqual(states(history), ["playing", "over"]);
    const over = history.at(-1).seconds;
    const end = await endOfTimeline(page);
    assert.ok(over >= end, `ended at ${over} s, before the last frame at ${end} s`);
    assert.deepEqual(errors, []);
    await page.close();
  });

  test("on a phone, a tap is a key, the screen takes the width, the controls fit a finger", async () => {
    for (const width of [320, 390]) {
      const context = await browser.newContext({
        viewport: { width, height: 844 },
        deviceScaleFactor: 3,
        isMobile: true,
        hasTouch: true,
      });
      const page = await context.newPage();
      const errors = collectErrors(page);
      try {
        await page.goto(`${server.url}#t=62`);
        await waitForState(page, "awaiting key");
        const hint = page.getByText("Tap or press a key", { exact: true });
        assert.ok(await hint.isVisible());
        const screen = await page.locator("#screen").boundingBox();
        assert.ok(screen.y < 1 && Math.abs(screen.width - width) < 1 &&
                  Math.abs(screen.height - width * 0.75) < 1,
                  `at ${width} px the screen is ${screen.width} x ${screen.height} at ${screen.y}`);
        for (const name of CONTROLS) {
          const control = name === "Position" ? page.getByRole("slider", { name, exact: true })
            : name === "Your data files" ? page.getByLabel(name)
            : page.getByRole("button", { name, exact: true });
          const box = await control.boundingBox();
          assert.ok(box, `${name} is shown`);
          assert.ok(box.x >= 0 && box.x + box.width <= width, `${name} is inside ${width} px`);
          const least = name === "Position" ? [160, 44] : [44, 44];
          assert.ok(box.width >= least[0] && box.height >= least[1],
                    `at ${width} px ${name} is ${box.width} x ${box.height}`);
        }
        const time = await page.evaluate(() => {
          const element = document.getElementById("time");
          const box = element.getBoundingClientRect();
          return { cut: element.scrollWidth > element.clientWidth, left: box.left, right: box.right,
                   scroll: document.scrollingElement.scrollWidth };
        });
        assert.ok(!time.cut && time.left >= 0 && time.right <= width, `the time at ${width} px: ${JSON.stringify(time)}`);
        assert.ok(time.scroll <= width, `the page scrolls sideways at ${width} px`);
        await page.locator("#stage").tap();
        await waitForState(page, "over");
        assert.deepEqual(errors, []);
      } finally {
        await context.close();
      }
    }
  });

  test("says what it is under the stage, in both colour schemes, and describes itself to link previews", async () => {
    const { defaultBrowserType, ...phone } = devices["Pixel 7"];
    const schemes = {};
    for (const colorScheme of ["dark", "light"]) {
      const context = await browser.newContext({ ...phone, colorScheme });
      const page = await context.newPage();
      const errors = collectErrors(page);
      try {
        await page.goto(`${server.url}#t=20`);
        await waitForState(page, "playing");
        // The stage comes first, then the controls, then the text.
        const [stage, controls, heading] = await Promise.all(
          ["#stage", "#controls", "h1"].map(selector => page.locator(selector).boundingBox()));
        assert.ok(stage.y < 1 && controls.y >= stage.y + stage.height && heading.y >= controls.y,
                  `${colorScheme}: ${JSON.stringify({ stage, controls, heading })}`);
        assert.match(await page.getByRole("heading", { level: 1 }).textContent(), /VGA intro/);
        const about = await page.getByRole("heading", { name: "About", exact: true });
        assert.ok(await about.isVisible());
        schemes[colorScheme] = await page.evaluate(() => ({
          page: getComputedStyle(document.body).backgroundColor,
          text: getComputedStyle(document.getElementById("about")).color,
          stage: getComputedStyle(document.getElementById("stage")).backgroundColor,
        }));
        if (colorScheme === "dark") {
          await page.waitForFunction(() => introPlayer.seconds() > 21);
          await page.screenshot({ path: PHONE_SCREENSHOT, fullPage: true, scale: "css" });
        }
        assert.deepEqual(errors, []);
      } finally {
        await context.close();
      }
    }
    assert.notEqual(schemes.dark.page, schemes.light.page, "the page follows the colour scheme");
    assert.notEqual(schemes.dark.text, schemes.light.text, "the text follows the colour scheme");
    assert.equal(schemes.light.stage, "rgb(0, 0, 0)", "the stage stays black");

    // What a link preview reads: a description, Open Graph and Twitter card tags, and
    // their picture at the size they give; the manifest's screenshot the same.
    const page = await browser.newPage();
    try {
      await page.goto(server.url);
      const tags = await page.evaluate(() => Object.fromEntries(
        [...document.querySelectorAll("meta[name], meta[property]")].map(meta =>
          [meta.getAttribute("name") || meta.getAttribute("property"), meta.content])));
      for (const name of ["description", "og:title", "og:description", "og:image:alt",
                          "twitter:title", "twitter:description"]) {
        assert.ok(tags[name]?.length > 20, `${name}: ${tags[name]}`);
      }
      assert.equal(tags["twitter:card"], "summary_large_image");
      assert.equal(tags["og:type"], "website");
      const manifest = await (await fetch(new URL("manifest.webmanifest", server.url))).json();
      const pictures = [[tags["og:image"], `${tags["og:image:width"]}x${tags["og:image:height"]}`],
                        [tags["twitter:image"], "1200x630"],
                        ...manifest.screenshots.map(shot => [shot.src, shot.sizes])];
      for (const [src, sizes] of pictures) {
        const response = await fetch(new URL(src, server.url));
        assert.equal(response.status, 200, src);
        const picture = decodeRgbaPng(Buffer.from(await response.arrayBuffer()));
        assert.equal(`${picture.width}x${picture.height}`, sizes, src);
        assert.equal(sizes, "1200x630");
        assert.ok(colourCount(picture.pixels) > 8, `${src} shows a scene`);
      }
      assert.ok((await page.evaluate(() => INTRO_SITE.files)).includes("preview.png"),
                "the preview is kept for offline visits");
    } finally {
      await page.close();
    }
  });

  test("on phones, the tap that ends the final wait does not also press Play again", async () => {
    for (const name of ["Pixel 7", "iPhone 13 landscape"]) {
      const { defaultBrowserType, ...device } = devices[name];
      const context = await browser.newContext(device);
      const page = await context.newPage();
      const errors = collectErrors(page);
      try {
        await page.goto(`${server.url}#t=62`);
        const stage = await page.locator("#stage").boundingBox();
        const points = [[0.5, 0.5], [0.1, 0.9], [0.9, 0.1]].map(([x, y]) =>
          [stage.x + x * stage.width, stage.y + y * stage.height]);
        let replay = null;
        for (const point of [...points, "replay"]) {
          await waitForState(page, "awaiting key");
          // Where the button that comes after shows, once it was seen.
          const at = point === "replay"
            ? [replay.x + replay.width / 2, replay.y + replay.height / 2] : point;
          await page.touchscreen.tap(...at);
          await waitForState(page, "over");
          replay ??= await page.getByRole("button", { name: "Play again", exact: true }).boundingBox();
          await sleep(700);
          assert.equal(await page.evaluate(() => introPlayer.state), "over",
                       `${name}: a tap at ${at.map(Math.round)} played again`);
          await page.evaluate(() => (location.hash = location.hash === "#t=62" ? "#t=62.5" : "#t=62"));
        }
        // A tap of its own on Play again plays.
        await waitForState(page, "awaiting key");
        await page.touchscreen.tap(stage.x + stage.width / 2, stage.y + stage.height / 2);
        await waitForState(page, "over");
        await sleep(100);
        await page.getByRole("button", { name: "Play again", exact: true }).tap();
        await waitForState(page, "playing");
        assert.deepEqual(errors, []);
      } finally {
        await context.close();
      }
    }
  });

  test("a drag of the slider shows every moment it seeks and leaves one program instance", async t => {
    const { page, errors } = await openPage("#t=20");
    const cdp = await page.context().newCDPSession(page);
    const instancesLeft = async () => {
      for (let i = 0; i < 3; i++) {
        await cdp.send("HeapProfiler.collectGarbage");
        await sleep(100);
      }
      return page.evaluate(() => introPlayer.instancesAlive);
    };
    const slider = page.getByRole("slider", { name: "Position" });
    const box = await slider.boundingBox();
    const y = box.y + box.height / 2;
    await page.mouse.move(box.x + 2, y);
    await page.mouse.down();
    const wrong = [];
    for (let i = 0; i < 200; i++) {
      await page.mouse.move(box.x + 2 + ((i * 37) % 100) / 100 * (box.width - 4), y);
      // The seek is made on the next animation frame; the time shows its moment then.
      const [value, time] = await page.evaluate(
        () => new Promise(done => requestAnimationFrame(() => setTimeout(() =>
          done([Number(document.getElementById("position").value),
                document.getElementById("time").textContent])))));
      // The new play may have run on a little by then on a busy machine.
      const [minutes, rest] = time.split(" ")[0].split(":").map(Number);
      const shown = minutes * 60 + rest;
      if (!(shown >= value - 0.05 && shown < value + 1)) wrong.push(`${value} s shown as ${time}`);
    }
    await page.mouse.up();
    assert.deepEqual(wrong.slice(0, 5), []);
    await waitForState(page, "playing");
    const plays = await page.evaluate(() => introPlayer.history.length);
    const left = await instancesLeft();
    t.diagnostic(`${plays} plays, ${left} program instances left after garbage collection`);
    assert.ok(left <= 2, `${left} program instances are still alive`);

    // Two arrow presses in a row on a paused slider step on from where it is.
    await page.getByRole("button", { name: "Pause", exact: true }).click();
    const from = await page.evaluate(() => introPlayer.seconds());
    await slider.focus();
    await page.keyboard.press("ArrowRight");
    await page.keyboard.press("ArrowRight");
    await page.waitForFunction(() => introPlayer.state === "playing" && introPlayer.paused);
    const to = await page.evaluate(() => Number(document.getElementById("position").value));
    assert.ok(to > from && to <= from + 0.31, `two steps from ${from} s went to ${to} s`);
    assert.deepEqual(errors, []);
    await page.close();
  });

  test("Tab reaches every control, Enter and Space work them, keys reach only the stage", async () => {
    const { page, errors } = await openPage("#t=40");
    assert.equal(await page.evaluate(() => document.activeElement.id), "stage");
    const names = [];
    for (let i = 0; i < CONTROLS.length; i++) {
      await page.keyboard.press("Tab");
      names.push(await page.evaluate(() => document.activeElement.getAttribute("aria-label")));
    }
    assert.deepEqual(names, CONTROLS);

    const pause = page.getByRole("button", { name: "Pause", exact: true });
    await pause.focus();
    await page.keyboard.press("Enter");
    assert.ok(await paused(page));
    await page.getByRole("button", { name: "Play", exact: true }).focus();
    await page.keyboard.press(" ");
    assert.ok(!(await paused(page)));

    const subtitles = page.getByRole("button", { name: "Subtitles", exact: true });
    await subtitles.focus();
    await page.keyboard.press(" ");
    assert.equal(await subtitles.getAttribute("aria-pressed"), "true");
    assert.ok(await page.isVisible("#subtitle"));
    await page.keyboard.press("Enter");
    assert.equal(await subtitles.getAttribute("aria-pressed"), "false");

    await page.getByRole("button", { name: "Full screen", exact: true }).focus();
    await page.keyboard.press("Enter");
    await page.waitForFunction(() => document.fullscreenElement?.id === "stage");
    // Only the stage is seen in full screen: the focus goes to it and stays, Tab or not.
    await page.waitForFunction(() => document.activeElement.id === "stage", null, { timeout: 2000 });
    await page.keyboard.press("Tab");
    await page.waitForFunction(() => document.activeElement.id === "stage", null, { timeout: 2000 });
    await page.evaluate(() => document.exitFullscreen());

    await page.getByRole("button", { name: "Restart", exact: true }).focus();
    await page.keyboard.press("Enter");
    await page.waitForFunction(() => introPlayer.state === "playing" && introPlayer.seconds() < 5);

    // At the final wait, a key typed on a control is the control's; on the stage it
    // is the presentation's.
    await page.evaluate(() => (location.hash = "#t=63"));
    await waitForState(page, "awaiting key");
    await page.getByRole("slider", { name: "Position" }).focus();
    await page.keyboard.press("x");
    await sleep(300);
    assert.equal(await page.evaluate(() => introPlayer.state), "awaiting key");
    await page.keyboard.press("Shift+Tab");
    await page.keyboard.press("Shift+Tab");
    await page.keyboard.press("Shift+Tab");
    assert.equal(await page.evaluate(() => document.activeElement.id), "stage");
    await page.keyboard.press("x");
    await waitForState(page, "over");
    assert.deepEqual(errors, []);
    await page.close();
  });

  test("pausing freezes the screen and the clock, and playing goes on from them", async () => {
    const { page, errors } = await openPage("#t=12");
    await page.waitForFunction(() => introPlayer.seconds() > 12.5);
    await page.getByRole("button", { name: "Pause", exact: true }).click();
    const held = await page.evaluate(() => introPlayer.seconds());
    await sleep(200);
    const first = await readCanvas(page);
    await sleep(1000);
    const later = await readCanvas(page);
    assert.equal(later.seconds, held, "the clock stands still");
    assert.ok(later.pixels.equals(first.pixels), "the screen stands still");
    assert.equal(await page.textContent("#status"), "Paused.");
    // The screen held is the screen of that moment.
    await momentOf(later.pixels, later.shown);

    await page.getByRole("button", { name: "Play", exact: true }).click();
    await sleep(500);
    const resumed = await page.evaluate(() => introPlayer.seconds());
    assert.ok(resumed > held && resumed < held + 2, `went on from ${held} s to ${resumed} s`);
    assert.deepEqual(errors, []);
    await page.close();
  });

  test("with motion reduced it starts paused on the first card; #t= and the slider land on their moment", async () => {
    const page = await browser.newPage({ reducedMotion: "reduce" });
    const errors = collectErrors(page);
    await page.goto(server.url);
    await waitForState(page, "playing");
    assert.ok(await paused(page));
    assert.ok(await page.getByRole("button", { name: "Play", exact: true }).isVisible());
    await page.waitForFunction(() => introPlayer.presented > 0);
    const card = await readCanvas(page);
    assert.equal(colourCount(card.pixels), 2, "the first card is shown");
    assert.ok(card.pixels.equals(await references.at(card.shown)));

    // Paused, a moment sought is shown exactly, as snapshot --at renders it.
    for (const hash of ["#t=30", "#t=17.25"]) {
      await page.evaluate(h => (location.hash = h), hash);
      const seconds = Number(hash.slice(3));
      await page.waitForFunction(s => Math.abs(introPlayer.shownSeconds - s) < 1e-3, seconds);
      assert.ok(await canvasBecomes(page, await references.at(seconds)), `the screen of ${hash}`);
    }
    const slider = page.getByRole("slider", { name: "Position" });
    await slider.fill("45.5");
    await page.waitForFunction(() => Math.abs(introPlayer.shownSeconds - 45.5) < 1e-3);
    assert.ok(await canvasBecomes(page, await references.at(45.5)), "the screen of the slider's moment");
    assert.match(await page.textContent("#time"), /^0:45\.5 \/ 1:03\.\d$/);
    assert.ok(await paused(page));
    assert.deepEqual(errors, []);
    await page.close();
  });

  test("loads the packed program and data from any server, and them as they are where the browser cannot unpack", async () => {
    const cases = [
      { what: "a server that does not compress", asks: PACKED_PATHS },
      { what: "a server that compresses", serve: { gzip: true }, asks: PACKED_PATHS },
      { what: "a server that unpacks the .gz files itself", serve: { gzEncoded: true }, asks: PACKED_PATHS },
      { what: "a browser that cannot unpack", unpackless: true, asks: UNPACKED_PATHS },
    ];
    await Promise.all(cases.map(async ({ what, serve = {}, unpackless, asks }) => {
      const own = await serveDirectory(SITE_DIR, serve);
      const page = await browser.newPage({ reducedMotion: "reduce" });
      const errors = collectErrors(page);
      try {
        if (unpackless) await page.addInitScript(() => delete window.DecompressionStream);
        await page.goto(own.url);
        await waitForState(page, "playing");
        await page.waitForFunction(() => introPlayer.presented > 0);
        const card = await readCanvas(page);
        assert.ok(card.pixels.equals(await references.at(card.shown)), `${what}: the first card`);
        await page.evaluate(() => (location.hash = "#t=30"));
        assert.ok(await canvasBecomes(page, await references.at(30)), `${what}: the screen of 0:30`);
        const program = [...UNPACKED_PATHS, ...PACKED_PATHS];
        const asked = own.requests.filter(path => program.includes(path));
        assert.deepEqual(asked.sort(), [...asks].sort(), `${what}: each asked for once`);
        assert.deepEqual(errors, [], what);
      } finally {
        await page.close();
        await own.close();
      }
    }));
  });

  test("a hidden tab stops the clock and a shown one goes on from the same moment", async () => {
    const { page, errors } = await openPage("#t=20");
    const setHidden = hidden =>
      page.evaluate(value => {
        Object.defineProperty(document, "hidden", { value, configurable: true });
        Object.defineProperty(document, "visibilityState", {
          value: value ? "hidden" : "visible",
          configurable: true,
        });
        document.dispatchEvent(new Event("visibilitychange"));
      }, hidden);
    await page.waitForFunction(() => introPlayer.seconds() > 20.5);
    await setHidden(true);
    const hidden = await page.evaluate(() => introPlayer.seconds());
    await sleep(1500);
    assert.equal(await page.evaluate(() => introPlayer.seconds()), hidden);
    await setHidden(false);
    await sleep(300);
    const shown = await page.evaluate(() => introPlayer.seconds());
    assert.ok(shown > hidden && shown < hidden + 1.5, `went on from ${hidden} s, at ${shown} s`);
    assert.ok(!(await paused(page)), "the player's own pause is untouched");
    assert.deepEqual(errors, []);
    await page.close();
  });

  test("plays a data set given as a .zip and shows the check's messages for a bad one", async () => {
    const good = join(scratch, "good");
    const bad = join(scratch, "bad");
    await run(MAKE_SYNTHETIC_DATA, [good, "7"]);
    await run(MAKE_SYNTHETIC_DATA, [bad, "8"]);
    truncateSync(join(bad, "op2001.scr"), 5);
    truncateSync(join(bad, "op3002.scr"), 700);
    // A file the set lacks is the built-in one.
    unlinkSync(join(bad, "op9003.scr"));
    const zip = await zipOf(good, join(scratch, "good.zip"));
    const goodScreens = new ReferenceScreens(good);
    const page = await browser.newPage({ reducedMotion: "reduce" });
    const errors = collectErrors(page);
    try {
      const files = await playArchive(page, zip);
      assert.equal(await page.textContent("#data-set"), "Your files: all 13 data files.");
      await page.getByRole("slider", { name: "Position" }).fill("12");
      await page.waitForFunction(() => Math.abs(introPlayer.shownSeconds - 12) < 1e-3);
      const scene = await goodScreens.at(12);
      assert.ok(colourCount(scene) > 2, "12 s is in the first scene");
      assert.ok(await canvasBecomes(page, scene), "the first scene is the data set's");

      const expected = await refusedLikeCheck(page, files, bad);
      assert.ok(expected.length >= 2, expected.join("\n"));
      assert.ok(await page.isHidden("#notice"));
      assert.deepEqual(errors.filter(error => !error.startsWith("console: ")), []);
    } finally {
      goodScreens.dispose();
      await page.close();
    }
  });

  test("plays your files over the built-in set: a translation alone, a picture alone, a folder, nothing of yours", async () => {
    const synthetic = join(scratch, "layered-source");
    await run(MAKE_SYNTHETIC_DATA, [synthetic, "11"]);
    const translation = JSON.stringify({ dedication_text: "POUR LE LEVE-TOT." });
    // Each mod is a folder of the files named (a translation, or the synthetic set's
    // picture), given as its files, as a .zip of them or dropped whole.
    const cases = [
      { what: "a translation alone", mod: ["texts.json"], at: 1.5, via: "files",
        says: "Your files: texts.json, over the built-in set." },
      { what: "a picture alone, in a .zip", mod: ["op1001.scr"], at: 12, via: "zip",
        says: "Your files: op1001.scr, over the built-in set." },
      { what: "a folder dropped, of which only the top is read", at: 12, via: "drop",
        mod: ["op1001.scr", "texts.json", "inner/op2001.scr", "notes.txt"],
        says: "Your files: op1001.scr and texts.json, over the built-in set." },
    ];
    // On a phone, where the way back is a target for a finger too.
    const context = await browser.newContext({ ...devices["Pixel 7"], reducedMotion: "reduce" });
    const page = await context.newPage();
    const errors = collectErrors(page);
    await page.goto(server.url);
    await waitForState(page, "playing");
    const files = page.getByLabel("Your data files");
    const slider = page.getByRole("slider", { name: "Position" });
    const back = page.getByRole("button", { name: "Back to the built-in set", exact: true });
    const cdp = await context.newCDPSession(page);
    const drop = async path => {
      const data = { items: [], files: [path], dragOperationsMask: 1 };
      for (const type of ["dragEnter", "dragOver", "drop"]) {
        await cdp.send("Input.dispatchDragEvent", { type, x: 100, y: 100, data });
      }
    };
    try {
      for (const { what, mod: names, at, via, says } of cases) {
        const mod = join(scratch, `layered-${via}`);
        mkdirSync(join(mod, "inner"), { recursive: true });
        for (const name of names) {
          if (name === "texts.json") writeFileSync(join(mod, name), translation);
          else if (name.endsWith(".scr")) copyFileSync(join(synthetic, basename(name)), join(mod, name));
          else writeFileSync(join(mod, name), "not a data file");
        }
        const screens = new ReferenceScreens([mod, BUILTIN_DATA]);
        try {
          const layered = await screens.at(at);
          assert.ok(!layered.equals(await references.at(at)), `${what}: it changes the screen at ${at} s`);
          const presented = await page.evaluate(() => introPlayer.presented);
          if (via === "drop") await drop(mod);
          else await files.setInputFiles(via === "zip" ? await zipOf(mod, `${mod}.zip`) : join(mod, names[0]));
          await page.waitForFunction(text => document.getElementById("data-set").textContent === text, says);
          await page.waitForFunction(p => introPlayer.state === "playing" && introPlayer.presented > p,
                                     presented);
          const target = await back.boundingBox();
          assert.ok(target.width >= 44 && target.height >= 44,
                    `the way back is ${target.width} x ${target.height}`);
          await slider.fill(String(at));
          await page.waitForFunction(s => Math.abs(introPlayer.shownSeconds - s) < 1e-3, at);
          assert.ok(await canvasBecomes(page, layered),
                    `${what}: the screen is snapshot's of the mod over the built-in set`);
        } finally {
          screens.dispose();
        }
      }

      // Back to the built-in set, which plays its own screen and says nothing of yours.
      await back.click();
      await waitForState(page, "playing");
      await slider.fill("12");
      await page.waitForFunction(() => Math.abs(introPlayer.shownSeconds - 12) < 1e-3);
      assert.ok(await canvasBecomes(page, await references.at(12)), "the built-in set plays again");
      assert.equal(await page.textContent("#data-set"), "");
      assert.ok(await page.isHidden("#builtin-set"));

      // Files of which none is a data file play nothing of their own.
      const stray = join(scratch, "notes.txt");
      writeFileSync(stray, "not a data file");
      const emptyZip = join(scratch, "empty.zip");
      await run("python3", ["-m", "zipfile", "-c", emptyZip, "notes.txt"], { cwd: scratch });
      await files.setInputFiles([stray, emptyZip]);
      await waitForState(page, "failed");
      assert.equal(await page.textContent("#notice-text"), "These files cannot be played:");
      assert.match(await page.textContent("#notice-detail"),
                   /^empty\.zip: holds no data file \(.*\)\nnotes\.txt: is not a data file \(.*\)$/);

      // A fault in every picture: the message, all its lines and the way out fit the
      // phone's stage, none cut off above it.
      const stubs = join(scratch, "stubs");
      mkdirSync(stubs);
      for (const name of INTRO_DATA_NAMES) writeFileSync(join(stubs, name), "abc");
      await page.getByRole("button", { name: "Play the built-in set", exact: true }).click();
      await waitForState(page, "playing");
      await files.setInputFiles(INTRO_DATA_NAMES.map(name => join(stubs, name)));
      await waitForState(page, "failed");
      assert.equal((await page.textContent("#notice-detail")).trim().split("\n").length, 12);
      const fits = await page.evaluate(() => {
        const notice = document.getElementById("notice");
        return [notice.scrollHeight, notice.clientHeight];
      });
      assert.ok(fits[0] <= fits[1], `the notice needs ${fits[0]} px of ${fits[1]}`);
      assert.deepEqual(errors.filter(error => !error.startsWith("console: ")), []);
    } finally {
      await context.close();
    }
  });

  test("files chosen while the page loads play once it has loaded", async () => {
    const mod = join(scratch, "while-loading");
    mkdirSync(mod);
    writeFileSync(join(mod, "texts.json"), JSON.stringify({ dedication_text: "POUR LE LEVE-TOT." }));
    const page = await browser.newPage({ reducedMotion: "reduce" });
    const errors = collectErrors(page);
    // The program comes only once the files are chosen.
    let release;
    const chosen = new Promise(resolve => (release = resolve));
    await page.route(/intro\.wasm/, async route => {
      await chosen;
      await route.continue();
    });
    try {
      await page.goto(server.url);
      await page.getByLabel("Your data files").setInputFiles(join(mod, "texts.json"));
      await page.waitForFunction(() => document.getElementById("data-set").textContent !== "");
      assert.equal(await page.evaluate(() => introPlayer.state), "loading");
      release();
      await page.waitForFunction(() => document.getElementById("data-set").textContent ===
                                       "Your files: texts.json, over the built-in set.");
      await waitForState(page, "playing");
      const screens = new ReferenceScreens([mod, BUILTIN_DATA]);
      try {
        await page.getByRole("slider", { name: "Position" }).fill("1.5");
        await page.waitForFunction(() => Math.abs(introPlayer.shownSeconds - 1.5) < 1e-3);
        assert.ok(await canvasBecomes(page, await screens.at(1.5)), "the translated card is drawn");
      } finally {
        screens.dispose();
      }
      assert.deepEqual(errors, []);
    } finally {
      release();
      await page.close();
    }
  });

  test("plays a data set's translation from a .zip, its cards and meanings, and shows the check's messages for a bad one", async () => {
    const plain = join(scratch, "untranslated");
    const translated = join(scratch, "translated");
    await run(MAKE_SYNTHETIC_DATA, [plain, "10"]);
    await run(MAKE_SYNTHETIC_DATA, [translated, "10"]);
    const card = "POUR LE LEVE-TOT.";
    const meaning = "La longue nuit touchait a sa fin";
    writeFileSync(join(translated, "texts.json"),
                  JSON.stringify({ dedication_text: card, caption1_meaning: meaning }));
    const zip = await zipOf(translated, join(scratch, "translated.zip"));
    const screens = new ReferenceScreens(translated);
    const untranslated = new ReferenceScreens(plain);
    const page = await browser.newPage({ reducedMotion: "reduce" });
    const errors = collectErrors(page);
    await recordAnnouncements(page);
    try {
      const files = await playArchive(page, zip);
      await waitForState(page, "playing");
      const slider = page.getByRole("slider", { name: "Position" });
      // The first card, then the first caption, each as the translation has it.
      await slider.fill("1.5");
      await page.waitForFunction(() => Math.abs(introPlayer.shownSeconds - 1.5) < 1e-3);
      const drawn = await screens.at(1.5);
      assert.ok(!drawn.equals(await untranslated.at(1.5)), "the translated card is drawn otherwise");
      assert.ok(await canvasBecomes(page, drawn), "the card is drawn as snapshot draws the translation");
      await page.waitForFunction(c => window.announced.includes(c), card);
      await slider.fill("12");
      await page.waitForFunction(() => Math.abs(introPlayer.shownSeconds - 12) < 1e-3);
      await page.waitForFunction(m => introPlayer.subtitle === m, meaning);
      assert.equal(await page.textContent("#subtitle"), meaning);

      // A faulty translation stops the play with the check's own lines.
      const faulty = [
        ["a letter the font lacks", JSON.stringify({ dedication_text: "POUR L'\u00c9T\u00c9." })],
        ["a file past the limit", `"${"a".repeat(1 << 20)}"`],
        ["no JSON", '{"dedication_text": '],
        ["a number out of range", '{"dedication_text": 1e999}'],
      ];
      for (const [what, json] of faulty) {
        writeFileSync(join(plain, "texts.json"), json);
        const expected = await refusedLikeCheck(page, files, plain, what);
        assert.match(expected[0], /^texts\.json: /, what);
      }
      assert.deepEqual(errors.filter(error => !error.startsWith("console: ")), []);
    } finally {
      screens.dispose();
      untranslated.dispose();
      await page.close();
    }
  });

  test("reads a .zip only as far as the program reads it: a zip bomb, 100,000 entries, a damaged one", async t => {
    const good = join(scratch, "hostile");
    await run(MAKE_SYNTHETIC_DATA, [good, "9"]);
    const goodScreens = new ReferenceScreens(good);
    const scene = await goodScreens.at(12);
    const page = await browser.newPage({ reducedMotion: "reduce" });
    const errors = collectErrors(page);
    try {
      await page.goto(server.url);
      await waitForState(page, "playing");
      // The longest stretch the page's main thread was kept busy.
      await page.evaluate(() => {
        window.longestTaskMs = 0;
        new PerformanceObserver(list => {
          for (const entry of list.getEntries()) {
            window.longestTaskMs = Math.max(window.longestTaskMs, entry.duration);
          }
        }).observe({ type: "longtask" });
      });
      const files = page.getByLabel("Your data files");
      const slider = page.getByRole("slider", { name: "Position" });
      for (const kind of ["bomb", "many"]) {
        const zip = join(scratch, `${kind}.zip`);
        await run("python3", [join(import.meta.dirname, "make_zip.py"), good, zip, kind]);
        await page.evaluate(() => (window.longestTaskMs = 0));
        const started = Date.now();
        await files.setInputFiles(zip);
        await page.waitForFunction(() => !document.getElementById("builtin-set").hidden);
        await waitForState(page, "playing");
        const ms = Date.now() - started;
        await slider.fill("12");
        await page.waitForFunction(() => Math.abs(introPlayer.shownSeconds - 12) < 1e-3);
        assert.ok(await canvasBecomes(page, scene), `${kind}: the first scene is the archive's`);
        t.diagnostic(`${kind}: playing after ${ms} ms, the longest task ` +
                     `${(await page.evaluate(() => window.longestTaskMs)).toFixed(0)} ms`);
        await page.getByRole("button", { name: "Back to the built-in set", exact: true }).click();
        await waitForState(page, "playing");
      }

      // A file that is no archive stops the play behind its message.
      const damaged = join(scratch, "damaged.zip");
      writeFileSync(damaged, "PK not an archive");
      await page.getByRole("button", { name: "Play", exact: true }).click();
      await files.setInputFiles(damaged);
      await waitForState(page, "failed");
      assert.equal(await page.textContent("#notice-detail"), "damaged.zip: is not a .zip archive");
      const stopped = await page.evaluate(() => [introPlayer.presented, introPlayer.seconds()]);
      await sleep(500);
      assert.deepEqual(await page.evaluate(() => [introPlayer.presented, introPlayer.seconds()]),
                       stopped, "the built-in set plays on behind the message");
      assert.deepEqual(errors.filter(error => !error.startsWith("console: ")), []);
    } finally {
      goodScreens.dispose();
      await page.close();
    }
  });

  test("says in the page why it cannot start: a data file or the module missing, a file on disk", async () => {
    const cases = [
      { missing: "data.zip", says: /a file of it is not on the server/, detail: /^data\.zip: is not on the server \(HTTP 404/ },
      { missing: "intro.wasm.gz", says: /a file of it is not on the server/, detail: /^intro\.wasm\.gz: is not on the server \(HTTP 404/ },
      { missing: "intro.js.gz", says: /a file of it is not on the server/, detail: /^intro\.js\.gz: is not on the server \(HTTP 404/ },
      { fault: ["data.zip", "stall"], says: /stopped sending/, detail: /^data\.zip: nothing came from the server for 10 s$/ },
      { fault: ["intro.wasm.gz", "stall"], says: /stopped sending/, detail: /^intro\.wasm\.gz: nothing came from the server for 10 s$/ },
      { fault: ["intro.wasm.gz", "cut"], says: /came cut short/, detail: /^intro\.wasm\.gz: came cut short/ },
      { fault: ["data.zip", "cut"], says: /came cut short/, detail: /^data\.zip: came cut short/ },
      { fault: ["intro.wasm.gz", "truncate"], says: /its program is damaged/, detail: /^intro\.wasm\.gz: is not the program/ },
      { fault: ["intro.js.gz", "truncate"], says: /its program is damaged/, detail: /^intro\.js\.gz: is damaged \(it cannot be unpacked\)$/ },
      { fault: ["data.zip", "truncate"], says: /its data files cannot be read/, detail: /^data\.zip: is not a \.zip archive$/ },
    ];
    await Promise.all(cases.map(async ({ missing, fault, says, detail }) => {
      const partial = await serveDirectory(SITE_DIR, {
        missing: missing ? [missing] : [],
        faults: fault ? Object.fromEntries([fault]) : {},
      });
      const page = await browser.newPage();
      try {
        await page.goto(partial.url);
        await waitForState(page, "failed");
        assert.match(await page.textContent("#notice-text"), says);
        const shown = await page.textContent("#notice-detail");
        assert.match(shown, detail);
        assert.equal(shown.trim().split("\n").length, 1, "one fault, one line");
        assert.ok(await page.getByRole("button", { name: "Retry", exact: true }).isVisible());
      } finally {
        await page.close();
        await partial.close();
      }
    }));

    const page = await browser.newPage();
    try {
      await page.goto(pathToFileURL(join(SITE_DIR, "index.html")).href);
      await waitForState(page, "failed");
      const text = await page.textContent("#notice-text");
      assert.match(text, /cannot run from a file on disk/);
      assert.match(text, /python3 -m http\.server/);
      assert.ok(await page.getByRole("button", { name: "Retry", exact: true }).isHidden());
    } finally {
      await page.close();
    }
  });

  test("a second visit plays with the network cut", async () => {
    const own = await serveDirectory(SITE_DIR);
    const context = await browser.newContext();
    const page = await context.newPage();
    try {
      await page.goto(own.url);
      await waitForState(page, "playing");
      // The service worker has the whole site once it is active.
      await page.evaluate(async () => {
        const registration = await navigator.serviceWorker.ready;
        const cache = await caches.open(`intro-${INTRO_SITE.version}`);
        while ((await cache.keys()).length < INTRO_SITE.files.length + 1 || !registration.active) {
          await new Promise(resolve => setTimeout(resolve, 100));
        }
      });
      // What the page downloaded, the worker did not download again (the page itself
      // included, under either name), nor the program and the data as they are unpacked.
      // (site.js, which the worker's script imports, comes with the worker itself.)
      const twice = ["/", "/player.js", ...PACKED_PATHS]
        .filter(path => own.requests.filter(asked => asked === path).length !== 1);
      assert.deepEqual(twice, [], "asked for other than once");
      assert.deepEqual(own.requests.filter(path => ["/index.html", ...UNPACKED_PATHS].includes(path)), []);
      await own.close();
      await context.setOffline(true);
      await page.reload();
      await waitForState(page, "playing");
      await page.waitForFunction(() => introPlayer.firstContentMs !== null);
      assert.ok(colourCount(await canvasPixels(page)) >= 1);
    } finally {
      await context.close();
    }
  });
});

function readdirNames(directory) {
  return readdirSync(directory).sort();
}
