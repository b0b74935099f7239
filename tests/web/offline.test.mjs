// The site installed and offline: the first visit stores every file, the game then starts and
// plays with no network, and a new build replaces the stored copy.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { appendFileSync, cpSync, mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, test } from 'node:test';

import {
  decodePng,
  firstFrame,
  glyphsOf,
  launch,
  nativeIconMaker,
  openGame,
  root,
  serve,
  site,
  toTheModeMenu,
  waitForText,
  waitForTextAt,
  webBuild,
} from './support.mjs';

const shared = {};
before(async () => {
  // A copy of the site of its own, for the rebuild.
  shared.work = mkdtempSync(join(tmpdir(), 'vortelan-offline-'));
  shared.site = join(shared.work, 'site');
  cpSync(site, shared.site, { recursive: true });
  shared.server = await serve(shared.site);
  shared.browser = await launch();
});
after(async () => {
  await shared.browser?.close();
  await shared.server?.close();
  rmSync(shared.work, { recursive: true, force: true });
});

// The names of the stored copies, once the service worker is active, and what one of them
// holds.
const storedCopies = (page) =>
  page.evaluate(async () => {
    await navigator.serviceWorker.ready;
    const names = (await caches.keys()).filter((name) => name.startsWith('vortelan-'));
    const held = {};
    for (const name of names) {
      const cache = await caches.open(name);
      held[name] = (await cache.keys()).map((r) => new URL(r.url).pathname).sort();
    }
    return held;
  });

// Only the names: opening a cache that the worker is removing would make it anew.
const storedNames = (page) =>
  page.evaluate(async () => {
    await navigator.serviceWorker.ready;
    return (await caches.keys()).filter((name) => name.startsWith('vortelan-'));
  });

const versionOf = (folder) =>
  readFileSync(join(folder, 'service_worker.js'), 'utf8').match(/"version":"([0-9a-f]+)"/)[1];

test('loaded once, the game starts and plays offline; a rebuilt site replaces the stored copy', async () => {
  const { context } = shared.browser;
  const { page, errors } = await openGame(context, shared.server.url);
  let copies = {};
  for (let i = 0; i < 100; ++i) {
    copies = await storedCopies(page);
    if (Object.keys(copies).length === 1) break;
    await page.waitForTimeout(100);
  }
  const name = `vortelan-${versionOf(shared.site)}`;
  assert.deepEqual(Object.keys(copies), [name]);
  for (const file of [
    '/',
    '/index.html',
    '/vortelan.wasm',
    '/manifest.webmanifest',
    '/icon-512.png',
  ]) {
    assert.ok(copies[name].includes(file), `${file} is stored`);
  }

  await context.setOffline(true);
  try {
    await page.reload();
    await firstFrame(page);
    const glyphs = await glyphsOf(page);
    await toTheModeMenu(page, glyphs, 'Digit2');
    await page.keyboard.press('Digit1');
    await waitForTextAt(page, glyphs, 0, 0, 'TOČKE:           0');
    assert.ok(await page.evaluate(() => navigator.serviceWorker.controller !== null));
    // A page option is the same stored page.
    await page.goto(`${shared.server.url}?audio=script`);
    await firstFrame(page);
    await waitForText(page, await glyphsOf(page), 96, 'ŽELITE ZVOK?');
  } finally {
    await context.setOffline(false);
  }

  // A new build with one file changed: the same bundler, from a copy of the page's sources.
  const sources = join(shared.work, 'page');
  cpSync(join(root, 'src/host/web/page'), sources, { recursive: true });
  appendFileSync(join(sources, 'page.css'), '\n/* rebuilt */\n');
  execFileSync(process.execPath, [
    join(root, 'src/host/web/bundle.mjs'),
    '--page',
    sources,
    '--wasm-dir',
    join(webBuild, 'wasm'),
    '--icon-dir',
    join(webBuild, 'icons'),
    '--site',
    shared.site,
    '--single',
    join(shared.work, 'vortelan.html'),
  ]);
  const newName = `vortelan-${versionOf(shared.site)}`;
  assert.notEqual(newName, name, 'a changed file makes a new version');

  await page.goto(shared.server.url);
  let names = [];
  for (let i = 0; i < 100; ++i) {
    names = await storedNames(page);
    if (names.join() === newName) break;
    await page.waitForTimeout(100);
  }
  assert.deepEqual(names, [newName], 'the new copy replaced the old');
  await page.reload();
  await firstFrame(page);
  const css = await page.evaluate(() => fetch('page.css').then((r) => r.text()));
  assert.match(css, /rebuilt/);
  assert.deepEqual(errors, []);
});

test("the site is an installable app, its icons the desktops' icon at 192 and 512 pixels", async () => {
  const { page } = await openGame(shared.browser.context, shared.server.url);
  const session = await page.context().newCDPSession(page);
  const { url, errors, data } = await session.send('Page.getAppManifest');
  assert.equal(new URL(url).pathname, '/manifest.webmanifest');
  assert.deepEqual(errors, []);
  const manifest = JSON.parse(data);
  assert.equal(manifest.name, 'Vortelan');
  assert.equal(manifest.short_name, 'Vortelan');
  assert.equal(manifest.display, 'fullscreen');
  assert.equal(manifest.orientation, 'landscape');
  assert.equal(manifest.theme_color, '#000000');
  assert.equal(manifest.background_color, '#000000');
  assert.deepEqual(
    manifest.icons.map((icon) => icon.sizes),
    ['192x192', '512x512'],
  );
  for (const icon of manifest.icons) {
    const size = Number(icon.sizes.split('x')[0]);
    const served = decodePng(readFileSync(join(shared.site, icon.src)));
    const desktop = join(shared.work, `desktop-${size}.png`);
    execFileSync(nativeIconMaker(), [String(size), desktop]);
    const expected = decodePng(readFileSync(desktop));
    assert.equal(served.width, size);
    assert.equal(served.height, size);
    assert.equal(served.channels, 4);
    assert.ok(served.pixels.equals(expected.pixels), `the ${size} icon is the desktops' icon`);
  }
});
