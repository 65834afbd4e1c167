// Keeps the site in the browser's cache, so that a second visit loads nothing and
// plays with the network off. Each build names its cache after a digest of its files
// (site.js), so a new build replaces the old cache whole.
"use strict";

importScripts("site.js");

const CACHE = `intro-${self.INTRO_SITE.version}`;
const FILES = ["./", ...self.INTRO_SITE.files];

self.addEventListener("install", event => {
  event.waitUntil(
    (async () => {
      const cache = await caches.open(CACHE);
      // The page put there what it downloaded of this version; the rest is fetched,
      // revalidated, not taken from the browser's cache: a new build never keeps old files.
      const kept = new Set((await cache.keys()).map(request => new URL(request.url).href));
      const missing = FILES.filter(file => !kept.has(new URL(file, self.location).href));
      await cache.addAll(missing.map(file => new Request(file, {cache: "no-cache"})));
      await self.skipWaiting();
    })(),
  );
});

self.addEventListener("activate", event => {
  event.waitUntil(
    (async () => {
      for (const name of await caches.keys()) {
        if (name.startsWith("intro-") && name !== CACHE) await caches.delete(name);
      }
      await self.clients.claim();
    })(),
  );
});

self.addEventListener("fetch", event => {
  if (event.request.method !== "GET") return;
  event.respondWith(
    (async () => {
      const cache = await caches.open(CACHE);
      const kept = await cache.match(event.request, {ignoreSearch: true});
      return kept || fetch(event.request);
    })(),
  );
});
