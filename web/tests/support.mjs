// What the page tests share: a static server for the site folder, headless Chromium
// through Playwright, and reference screens from intro-tool.
import { execFile } from "node:child_process";
import { accessSync, constants, mkdtempSync, readFileSync, rmSync } from "node:fs";
import { createServer } from "node:http";
import { gzipSync } from "node:zlib";
import { availableParallelism, tmpdir } from "node:os";
import { delimiter, dirname, extname, join, normalize, resolve } from "node:path";
import { fileURLToPath } from "node:url";
import { promisify } from "node:util";

import { chromium } from "playwright-core";

import { decodeRgbaPng } from "./png.mjs";

const here = dirname(fileURLToPath(import.meta.url));
const root = resolve(here, "..", "..");

export const SITE_DIR = process.env.INTRO_SITE_DIR || join(root, "build", "web", "site");
export const INTRO_TOOL =
  process.env.INTRO_TOOL || join(root, "build", "release", "intro-tool");
export const MAKE_SYNTHETIC_DATA =
  process.env.MAKE_SYNTHETIC_DATA || join(root, "build", "release", "make-synthetic-data");

const MIME_TYPES = {
  ".html": "text/html; charset=utf-8",
  ".js": "text/javascript; charset=utf-8",
  ".mjs": "text/javascript; charset=utf-8",
  ".css": "text/css; charset=utf-8",
  ".wasm": "application/wasm",
  ".svg": "image/svg+xml",
  ".webmanifest": "application/manifest+json",
};

// Serves `directory` on a free port of 127.0.0.1, answering 404 for the paths in
// `missing` ("data/opfont.fnt"), compressed with gzip when `gzip` is set and the
// browser takes it, as a web server would; resolves to { url, requests, close }, with
// the paths asked for so far in `requests`. `close` also cuts open connections.
// `faults` maps a path to what goes wrong with it: "stall" sends half of it and then
// nothing, "cut" sends half and closes the connection, "truncate" serves its first
// half as the whole file. `gzEncoded` serves a .gz file as its contents, gzip-encoded
// (Content-Encoding), as a server told that .gz names an encoding does.
export function serveDirectory(directory, { missing = [], gzip = false, gzEncoded = false, faults = {} } = {}) {
  const requests = [];
  const server = createServer((request, response) => {
    const path = normalize(decodeURIComponent(new URL(request.url, "http://x").pathname));
    requests.push(path);
    const file = join(directory, path.endsWith("/") ? join(path, "index.html") : path);
    if (missing.some(name => file === join(directory, name))) {
      response.writeHead(404).end();
      return;
    }
    if (!file.startsWith(directory)) {
      response.writeHead(403).end();
      return;
    }
    try {
      const body = readFileSync(file);
      const headers = { "Content-Type": MIME_TYPES[extname(file)] || "application/octet-stream" };
      const fault = Object.entries(faults).find(([name]) => file === join(directory, name))?.[1];
      const half = body.subarray(0, body.length >> 1);
      if (fault === "truncate") {
        response.writeHead(200, headers).end(half);
        return;
      }
      if (fault === "stall" || fault === "cut") {
        response.writeHead(200, { ...headers, "Content-Length": body.length });
        response.write(half);
        if (fault === "cut") setTimeout(() => response.socket?.destroy(), 50);
        return;
      }
      if (gzEncoded && file.endsWith(".gz")) {
        headers["Content-Type"] = MIME_TYPES[extname(file.slice(0, -3))] || "application/octet-stream";
        headers["Content-Encoding"] = "gzip";
        response.writeHead(200, headers).end(body);
      } else if (gzip && /\bgzip\b/.test(request.headers["accept-encoding"] || "")) {
        headers["Content-Encoding"] = "gzip";
        response.writeHead(200, headers).end(gzipSync(body));
      } else {
        response.writeHead(200, headers).end(body);
      }
    } catch {
      response.writeHead(404).end();
    }
  });
  return new Promise(done => {
    server.listen(0, "127.0.0.1", () => {
      done({
        url: `http://127.0.0.1:${server.address().port}/`,
        requests,
        close: () =>
          new Promise(closed => {
            server.close(closed);
            server.closeAllConnections();
          }),
      });
    });
  });
}

export function findOnPath(names) {
  for (const folder of (process.env.PATH || "").split(delimiter)) {
    for (const name of names) {
      const candidate = join(folder, name);
      try {
        accessSync(candidate, constants.X_OK);
        return candidate;
      } catch {}
    }
  }
  throw new Error(`none of ${names.join(", ")} is on PATH`);
}

export function launchChromium(extraArgs = []) {
  const args = [
    ...extraArgs,
    "--headless",
    "--disable-gpu",
    "--no-first-run",
    "--disable-background-networking",
    "--disable-component-update",
    "--disable-sync",
  ];
  if (process.getuid && process.getuid() === 0) args.push("--no-sandbox");
  return chromium.launch({
    executablePath: findOnPath(["chromium", "chromium-browser"]),
    headless: true,
    args,
  });
}

// The page's console errors, uncaught exceptions and failed requests, as text.
export function collectErrors(page) {
  const errors = [];
  page.on("console", message => {
    if (message.type() === "error") errors.push(`console: ${message.text()}`);
  });
  page.on("pageerror", error => errors.push(`exception: ${error.message}`));
  page.on("requestfailed", request => errors.push(`request failed: ${request.url()}`));
  page.on("response", response => {
    if (response.status() >= 400) errors.push(`HTTP ${response.status()}: ${response.url()}`);
  });
  return errors;
}

const run = promisify(execFile);

// The reference screen at `seconds` of the virtual clock, as RGBA bytes, of the data
// directory given (or directories: each file from the first that has it). Once
// `length` is set (the presentation's, from the page), a later moment is the last
// frame's.
export class ReferenceScreens {
  constructor(dataDirectories) {
    this.dataOptions = [dataDirectories].flat().flatMap(directory => ["--data", directory]);
    this.length = Infinity;
    this.folder = mkdtempSync(join(tmpdir(), "intro-web-"));
    this.cache = new Map();
    this.count = 0;
    this.running = 0;
    this.queue = [];
  }

  at(seconds) {
    // Rounded down, the length itself is still inside the presentation.
    const last = Math.floor(this.length * 1e6) / 1e6;
    const key = Math.min(Math.max(0, seconds), last).toFixed(6);
    if (!this.cache.has(key)) this.cache.set(key, this.render(key));
    return this.cache.get(key);
  }

  async render(key) {
    while (this.running >= availableParallelism()) await new Promise(go => this.queue.push(go));
    this.running += 1;
    try {
      const out = join(this.folder, `${this.count++}.png`);
      await run(INTRO_TOOL, ["snapshot", "--at", key, out, ...this.dataOptions]);
      return decodeRgbaPng(readFileSync(out)).pixels;
    } finally {
      this.running -= 1;
      this.queue.shift()?.();
    }
  }

  dispose() {
    rmSync(this.folder, { recursive: true, force: true });
  }
}

// How many distinct colours a screen of RGBA bytes shows.
export function colourCount(pixels) {
  const colours = new Set();
  for (let i = 0; i < pixels.length; i += 4) colours.add(pixels.readUInt32LE(i));
  return colours.size;
}
