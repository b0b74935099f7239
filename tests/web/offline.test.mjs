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
  nativeHost,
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
    '--shots-dir',
    join(webBuild, 'shots'),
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

test("the site is an installable app: its icons the desktops' icon, its screenshots the game's screens, its words the page's", async () => {
  const { page } = await openGame(shared.browser.context, shared.server.url);
  const session = await page.context().newCDPSession(page);
  const { url, errors, data } = await session.send('Page.getAppManifest');
  assert.equal(new URL(url).pathname, '/manifest.webmanifest');
  assert.deepEqual(errors, []);
  assert.deepEqual((await session.send('Page.getInstallabilityErrors')).installabilityErrors, []);
  const manifest = JSON.parse(data);
  assert.equal(manifest.id, 'vortelan');
  assert.equal(manifest.name, 'Vortelan');
  assert.equal(manifest.short_name, 'Vortelan');
  assert.equal(manifest.display, 'fullscreen');
  assert.equal(manifest.orientation, 'landscape');
  assert.equal(manifest.theme_color, '#000000');
  assert.equal(manifest.background_color, '#000000');
  // In the page's first language, as its description says it to a Slovenian browser.
  assert.equal(manifest.lang, 'sl');
  assert.equal(
    manifest.description,
    await page.getAttribute('meta[name="description"]', 'content'),
  );
  assert.equal(await page.evaluate(() => document.documentElement.lang), 'sl');

  assert.deepEqual(
    manifest.icons.map((icon) => [icon.sizes, icon.purpose]),
    [
      ['192x192', 'any'],
      ['512x512', 'any'],
      ['512x512', 'maskable'],
    ],
  );
  const desktopIcon = (size) => {
    const path = join(shared.work, `desktop-${size}.png`);
    execFileSync(nativeIconMaker(), [String(size), path]);
    return decodePng(readFileSync(path));
  };
  for (const icon of manifest.icons.filter((i) => i.purpose === 'any')) {
    const size = Number(icon.sizes.split('x')[0]);
    const served = decodePng(readFileSync(join(shared.site, icon.src)));
    assert.equal(served.width, size);
    assert.equal(served.height, size);
    assert.equal(served.channels, 4);
    assert.ok(served.pixels.equals(desktopIcon(size).pixels), `the ${size} icon is the desktops'`);
  }
  // The maskable one is opaque, and all it draws lies in the circle that every mask keeps.
  const maskable = decodePng(readFileSync(join(shared.site, 'icon-maskable-512.png')));
  let drawn = 0;
  for (let y = 0; y < 512; ++y) {
    for (let x = 0; x < 512; ++x) {
      const at = 4 * (y * 512 + x);
      assert.equal(maskable.pixels[at + 3], 255, 'opaque');
      if (maskable.pixels.readUIntBE(at, 3) === 0) continue;
      drawn += 1;
      const r = Math.hypot(x + 0.5 - 256, y + 0.5 - 256);
      assert.ok(r <= 0.4 * 512, `${x},${y} is ${r.toFixed(1)} from the middle`);
    }
  }
  assert.ok(drawn > 5000, 'it draws the icon');

  // The screenshots: the native program's screens of the same tour, each pixel 5 by 6.
  const shots = join(shared.work, 'tour');
  execFileSync(nativeHost(), [
    '--headless',
    join(root, 'docs/scripts/tour.script'),
    '--shots',
    shots,
  ]);
  assert.deepEqual(
    manifest.screenshots.map((s) => [s.src, s.sizes, s.form_factor]),
    ['title', 'mode-menu', 'play-mid-puff'].map((n) => [
      `screenshot-${n}.png`,
      '1600x1200',
      'wide',
    ]),
  );
  for (const shot of manifest.screenshots) {
    const served = decodePng(readFileSync(join(shared.site, shot.src)));
    const name = shot.src.replace(/^screenshot-|\.png$/g, '');
    const native = decodePng(readFileSync(join(shots, `${name}.png`))).colours;
    let differing = 0;
    for (let y = 0; y < 1200; ++y) {
      for (let x = 0; x < 1600; ++x) {
        differing +=
          served.colours[y * 1600 + x] !== native[Math.floor(y / 6) * 320 + Math.floor(x / 5)];
      }
    }
    assert.equal(differing, 0, `${shot.src} is the native ${name} screen`);
    assert.ok(shot.label.length > 0);
  }
});
