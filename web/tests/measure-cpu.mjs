// Plays the page for a while and prints the processor time Chromium spends on it:
//   node measure-cpu.mjs [SECONDS]
// (not a test: figures depend on the machine).
import { execFileSync } from "node:child_process";
import { readdirSync, readFileSync } from "node:fs";

import { launchChromium, serveDirectory, SITE_DIR } from "./support.mjs";

const seconds = Number(process.argv[2] || 40);
const clockTicks = Number(execFileSync("getconf", ["CLK_TCK"]).toString());

// Processor seconds of Chromium's processes, by process type.
function chromiumSeconds() {
  const byType = {};
  for (const pid of readdirSync("/proc").filter(name => /^\d+$/.test(name))) {
    try {
      // Chromium rewrites its children's command lines into one string.
      const command = readFileSync(`/proc/${pid}/cmdline`, "latin1").replaceAll("\0", " ");
      if (!/^\S*chrom/.test(command)) continue;
      const fields = readFileSync(`/proc/${pid}/stat`, "latin1").split(") ")[1].split(" ");
      const type = (command.match(/--type=([a-z-]+)/) || [null, "browser"])[1];
      byType[type] = (byType[type] || 0) + (Number(fields[11]) + Number(fields[12])) / clockTicks;
    } catch {}
  }
  return byType;
}

const server = await serveDirectory(SITE_DIR);
const browser = await launchChromium();
const page = await browser.newPage({ viewport: { width: 960, height: 760 } });
await page.goto(server.url);
await page.waitForFunction(() => introPlayer.state === "playing");
const cdp = await page.context().newCDPSession(page);
await cdp.send("Performance.enable");
const taskSeconds = async () =>
  (await cdp.send("Performance.getMetrics")).metrics.find(m => m.name === "TaskDuration").value;

await page.waitForTimeout(2000);
const before = chromiumSeconds();
const taskBefore = await taskSeconds();
await page.waitForTimeout(seconds * 1000);
const after = chromiumSeconds();
const task = (await taskSeconds()) - taskBefore;

const percent = value => `${((value / seconds) * 100).toFixed(2)} %`;
let total = 0;
for (const type of Object.keys(after)) {
  const used = after[type] - (before[type] || 0);
  total += used;
  console.log(`${type.padEnd(12)} ${percent(used)} of one core`);
}
console.log(`${"all".padEnd(12)} ${percent(total)} of one core`);
console.log(`page's main thread busy ${percent(task)} of the time`);
console.log(`frames presented: ${await page.evaluate(() => introPlayer.presented)}`);
await browser.close();
await server.close();
