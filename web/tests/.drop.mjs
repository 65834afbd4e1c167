import { chromium } from "playwright-core";
const browser = await chromium.launch({ executablePath: "/usr/bin/chromium", args: ["--no-sandbox", "--headless"] });
const ctx = await browser.newContext({ viewport: { width: 1280, height: 800 } });
const page = await ctx.newPage();
await page.goto("http://127.0.0.1:8731/");
await page.waitForFunction(() => introPlayer.state === "playing");
await page.evaluate(() => document.addEventListener("drop", e => {
  window.dropped = [...e.dataTransfer.items].map(i => { const en = i.webkitGetAsEntry?.(); return en ? `${en.name}:${en.isDirectory}` : i.kind; });
}, true));
const cdp = await ctx.newCDPSession(page);
const data = { items: [], files: ["/tmp/pflook/bad"], dragOperationsMask: 1 };
for (const type of ["dragEnter", "dragOver", "drop"]) await cdp.send("Input.dispatchDragEvent", { type, x: 300, y: 300, data });
await page.waitForTimeout(500);
console.log(await page.evaluate(() => window.dropped), await page.evaluate(() => introPlayer.state), await page.textContent("#notice-detail"));
await browser.close();
