// Plays the built page in headless Chromium and holds what it shows against the
// screens intro-tool renders on the virtual clock.
import assert from "node:assert/strict";
import { after, before, describe, test } from "node:test";
import { join } from "node:path";

import {
  collectErrors,
  colourCount,
  launchChromium,
  ReferenceScreens,
  serveDirectory,
  SITE_DIR,
} from "./support.mjs";

// The canvas holds the program's screen of the moment the program began its wait
// (introPlayer.shownSeconds), however late the animation frame came. That screen is
// the virtual one of the same moment, unless the program fell behind: a page that
// cannot run it on time (a busy machine) delays its steps, and what it draws comes
// that much later from then on. So each screen is looked for at the lag found so
// far and a little later, in steps shorter than any screen is shown, up to a limit.
const LAG_STEP_S = 0.005;
const LAG_SLACK_S = 0.02;
const MAX_LAG_S = 3;
const CAPTURE_EVERY_S = 0.4;
const TICK_HZ = 1193182 / 19886;
const PAGE_TIMEOUT_MS = 180_000;

let server;
let browser;
let references;
let timelineEnd;

before(async () => {
  server = await serveDirectory(SITE_DIR);
  browser = await launchChromium();
  references = new ReferenceScreens(join(SITE_DIR, "data"));
});

after(async () => {
  await browser?.close();
  await server?.close();
  references?.dispose();
});

// The first moment of the virtual clock from which the screen stays the last frame.
function endOfTimeline() {
  timelineEnd ??= (async () => {
    const last = await references.at(100_000);
    let shown = 0;
    let changing = 1;
    while (!(await references.at(changing)).equals(last)) shown = changing, (changing *= 2);
    let [low, high] = [shown, changing];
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
async function whenShown(pixels, seconds) {
  for (let back = 0.01; back <= 3; back += 0.01) {
    if (pixels.equals(await references.at(seconds - back))) {
      return `is the screen of ${back.toFixed(2)} s earlier`;
    }
    if (pixels.equals(await references.at(seconds + back))) {
      return `is the screen of ${back.toFixed(2)} s later`;
    }
  }
  return "is no screen of the 3 s around it";
}

async function openPage() {
  const page = await browser.newPage({ viewport: { width: 960, height: 760 } });
  const errors = collectErrors(page);
  await page.goto(server.url);
  await page.waitForFunction(() => window.introPlayer?.state === "playing");
  return { page, errors };
}

async function waitForState(page, state) {
  await page.waitForFunction(s => introPlayer.state === s, state, {
    timeout: PAGE_TIMEOUT_MS,
    polling: 100,
  });
}

// The canvas's pixels with the program's state, its clock and the moment whose screen
// the canvas shows, read in one turn of the page's event loop.
async function readCanvas(page) {
  const { base64, state, seconds, shown } = await page.evaluate(() => {
    const canvas = document.getElementById("screen");
    const bytes = canvas.getContext("2d").getImageData(0, 0, 320, 200).data;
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

function states(history) {
  return history.map(entry => entry.state);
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

    const end = await endOfTimeline();
    let firstCardHeld = null;
    let laterScene = null;
    let lag = 0;
    let latestShown = 0;
    // Where most screens are found on a machine that keeps up, rendered side by side.
    await Promise.all(captures.map(({ shown }) => references.at(shown)));
    for (const { seconds, shown, pixels } of captures) {
      // Frames reach the canvas in the program's order.
      assert.ok(shown >= latestShown, `the canvas went back from ${latestShown} s to ${shown} s`);
      latestShown = shown;
      let found = null;
      for (let back = Math.max(0, lag - LAG_SLACK_S); back <= MAX_LAG_S; back += LAG_STEP_S) {
        if (pixels.equals(await references.at(shown - back))) {
          found = back;
          break;
        }
      }
      if (found === null) {
        const when = await whenShown(pixels, shown - lag);
        assert.fail(`the canvas showing ${shown} s (read at ${seconds} s, lag ${lag} s) ${when}`);
      }
      lag = Math.max(lag, found);
      const at = shown - found;
      const colours = colourCount(pixels);
      const held = pixels.equals(await references.at(at + 0.3));
      if (firstCardHeld === null && colours > 1 && held) firstCardHeld = { at, colours };
      if (at > end / 2 && colours > 2) laterScene ??= { at, colours };
    }
    t.diagnostic(`${captures.length} moments equal, the program at most ${lag.toFixed(3)} s behind`);
    assert.ok(firstCardHeld, "no held text card was seen");
    assert.equal(firstCardHeld.colours, 2, "the first screen held shows the card's two colours");
    assert.ok(laterScene, "no scene of the second half was seen");
    assert.deepEqual(errors, []);
    await page.close();
  });

  test("waits at the last frame for a key that gives a character, then plays again", async () => {
    const { page, errors } = await openPage();
    await page.click("#fullscreen");
    await page.waitForFunction(() => document.fullscreenElement?.id === "stage");
    await page.keyboard.press("F11");
    await page.waitForFunction(() => document.fullscreenElement === null);

    await waitForState(page, "awaiting key");
    // The last frame reaches the canvas on the animation frame after the wait begins.
    assert.ok(
      await canvasBecomes(page, await references.at(100_000)),
      "the last frame is shown during the final wait",
    );
    await page.keyboard.press("Shift");
    await page.waitForFunction(
      () => introPlayer.history.filter(entry => entry.state === "awaiting key").length === 2,
    );
    assert.equal(await page.evaluate(() => introPlayer.state), "awaiting key");
    assert.ok(await page.isHidden("#notice"));

    await page.keyboard.press("x");
    await waitForState(page, "over");
    assert.ok(await page.isVisible("#notice"));
    assert.match(await page.textContent("#notice-text"), /over/);
    const blank = Buffer.alloc(320 * 200 * 4);
    for (let i = 3; i < blank.length; i += 4) blank[i] = 255;
    assert.ok(await canvasBecomes(page, blank), "text mode shows a black canvas");

    const ended = await page.evaluate(() => introPlayer.seconds());
    await page.click("#replay");
    await waitForState(page, "playing");
    assert.ok(await page.isHidden("#notice"));
    // A new presentation's clock starts from 0: far below where the last one ended.
    const restarted = await page.evaluate(() => introPlayer.seconds());
    assert.ok(restarted < ended / 2, `the clock starts again (${restarted} s after ${ended} s)`);
    assert.deepEqual(errors, []);
    await page.close();
  });

  test("names a data file that cannot be fetched and does not start", async () => {
    const missing = "data/op3002.scr";
    const partial = await serveDirectory(SITE_DIR, { missing: [missing] });
    const page = await browser.newPage();
    const errors = collectErrors(page);
    try {
      await page.goto(partial.url);
      await waitForState(page, "failed");
      const history = await page.evaluate(() => introPlayer.history);
      assert.deepEqual(states(history), ["loading", "playing", "failed"]);
      assert.ok(await page.isVisible("#notice"));
      assert.ok(await page.isHidden("#replay"));
      const detail = await page.textContent("#notice-detail");
      assert.match(detail, new RegExp(`^${missing}: `));
      assert.equal(detail.trim().split("\n").length, 1, "one fault, one line");
      // The browser reports the failed fetch; the page reports the fault.
      assert.ok(errors.some(error => error === `HTTP 404: ${partial.url}${missing}`), errors);
      assert.ok(errors.includes(`console: ${detail.trim()}`), errors);
      assert.ok(errors.every(error => error.includes("404") || error.includes(missing)), errors);
    } finally {
      await page.close();
      await partial.close();
    }
  });

  test("a key pressed during the presentation ends the final wait when it comes", async () => {
    const { page, errors } = await openPage();
    await page.keyboard.press("Enter");
    await waitForState(page, "over");
    const history = await page.evaluate(() => introPlayer.history);
    assert.deepEqual(states(history), ["loading", "playing", "over"]);
    const over = history.at(-1).seconds;
    const end = await endOfTimeline();
    assert.ok(over >= end, `ended at ${over} s, before the last frame at ${end} s`);
    assert.deepEqual(errors, []);
    await page.close();
  });
});
