// The page around the game: the single file from disk, the screenshot, the screen's shape,
// fullscreen, and the sound where AudioWorklet is missing.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { test } from 'node:test';
import { pathToFileURL } from 'node:url';

import {
  decodePng,
  glyphsOf,
  launch,
  openGame,
  readScreen,
  renderedReport,
  root,
  singleFile,
  siteAndBrowser,
  soundState,
  waitForHostLine,
  waitForText,
  zoom,
} from './support.mjs';

const shared = siteAndBrowser();

// Answers the question with sound on and waits for the title's first tones to be rendered.
async function zoomTones(page) {
  const glyphs = await glyphsOf(page);
  await waitForText(page, glyphs, 96, 'ŽELITE ZVOK?');
  await page.keyboard.press('Digit1');
  await waitForText(page, glyphs, 136, 'PRITISNITE PRESLEDNICO...');
  const report = await renderedReport(page);
  return report.segments.filter((s) => s.divisor !== 0 && s.energy > 0).map((s) => s.divisor);
}

test('the single file opens from disk and plays, sound included', async () => {
  const { page, errors } = await openGame(shared.browser.context, pathToFileURL(singleFile).href);
  assert.deepEqual(await zoomTones(page), zoom);
  assert.equal(
    await page.evaluate(() => window.vortelan.speaker.onAudioThread),
    true,
    'on the audio thread',
  );
  assert.deepEqual(errors, []);
  // Everything inlined, and no manifest, which a page from disk cannot have.
  assert.doesNotMatch(
    readFileSync(singleFile, 'utf8'),
    /<script src=|<link rel="(stylesheet|manifest)"|href="icon-/,
  );
  // It says its licence, but has no files beside it to link to.
  const about = await page.textContent('#about');
  assert.match(about, /SPDX-License-Identifier: MIT/);
  assert.equal(await page.locator('#about a').count(), 0);
});

test('the served page says its licence and links the licence and the notices beside it', async () => {
  const { page } = await openGame(shared.browser.context, shared.server.url);
  const about = (await page.textContent('#about')).replace(/\s+/g, ' ');
  assert.match(about, /licenco MIT \(SPDX-License-Identifier: MIT\)/);
  const links = await page.$$eval('#about a', (as) => as.map((a) => a.getAttribute('href')));
  assert.deepEqual(links, ['LICENSE', 'THIRD-PARTY']);
  const licence = await page.evaluate(() => fetch('LICENSE').then((r) => r.text()));
  assert.equal(licence, readFileSync(join(root, 'LICENSE'), 'utf8'));
  const notices = await page.evaluate(() => fetch('THIRD-PARTY').then((r) => r.status));
  assert.equal(notices, 200);
});

test('under the usual autoplay rule the sound starts with the first key press, none of it lost', async () => {
  for (const page of shared.browser.context.pages()) await page.close();
  const usual = await launch({ usualAutoplay: true });
  try {
    const { page, errors } = await openGame(usual.context, shared.server.url);
    await page.waitForTimeout(300);
    // No sound before the first press: the audio device is not even started.
    assert.notEqual(await soundState(page), 'running');
    assert.deepEqual(await zoomTones(page), zoom);
    assert.equal(await soundState(page), 'running');
    const { segments, rate } = await renderedReport(page);
    // The five steps and the silence after them: each step played as long as the game held it.
    assert.equal(segments.length, 6);
    for (let i = 0; i < 5; ++i) {
      const held = segments[i + 1].t - segments[i].t;
      const played = ((segments[i + 1].at - segments[i].at) * 1000) / rate;
      assert.ok(Math.abs(played - held) < 0.5, `step ${i}: held ${held} ms, played ${played} ms`);
    }
    assert.deepEqual(errors, []);
  } finally {
    await usual.close();
  }
});

test('without AudioWorklet the same synthesiser plays on the main thread', async () => {
  const { page, errors } = await openGame(
    shared.browser.context,
    `${shared.server.url}?audio=script`,
  );
  assert.equal(await page.evaluate(() => window.vortelan.speaker.onAudioThread), false);
  assert.deepEqual(await zoomTones(page), zoom);
  assert.deepEqual(errors, []);
});

test('the screenshot is the screen as a 320x200 PNG in the four colours', async () => {
  const { page } = await openGame(shared.browser.context, shared.server.url);
  await waitForText(page, await glyphsOf(page), 96, 'ŽELITE ZVOK?');
  const [download] = await Promise.all([page.waitForEvent('download'), page.click('#screenshot')]);
  assert.match(download.suggestedFilename(), /^vortelan-\d{8}-\d{6}\.png$/);
  const png = decodePng(readFileSync(await download.path()));
  assert.equal(png.width, 320);
  assert.equal(png.height, 200);
  assert.ok(
    png.colours.every((c) => c >= 0),
    'no colour but the four',
  );
  // The screen as the game drew it: the notice that tells of it is not in it.
  const glyphs = await glyphsOf(page);
  await waitForHostLine(page, glyphs, 184, 'SLIKA ZASLONA SHRANJENA:', { absent: true });
  assert.deepEqual(png.colours, await readScreen(page));
  // The button keeps no focus, so Space cannot press it again.
  assert.notEqual(await page.evaluate(() => document.activeElement.tagName), 'BUTTON');
});

test('the screen keeps its shape in any window, with sharp pixels', async () => {
  const { page } = await openGame(shared.browser.context, shared.server.url);
  const box = () =>
    page.evaluate(() => {
      const canvas = document.getElementById('screen');
      const stage = document.getElementById('stage');
      return {
        width: canvas.clientWidth,
        height: canvas.clientHeight,
        stageWidth: stage.clientWidth,
        stageHeight: stage.clientHeight,
        rendering: getComputedStyle(canvas).imageRendering,
      };
    });
  for (const [width, height] of [
    [960, 800],
    [1400, 500],
    [500, 1000],
  ]) {
    await page.setViewportSize({ width, height });
    await page.waitForTimeout(100);
    const b = await box();
    assert.ok(
      Math.abs(b.width / b.height - 4 / 3) < 0.01,
      `4:3 in ${width}x${height}: ${b.width}x${b.height}`,
    );
    assert.ok(
      b.width === b.stageWidth || Math.abs(b.height - b.stageHeight) <= 1,
      `fills one side of ${b.stageWidth}x${b.stageHeight}`,
    );
    assert.equal(b.rendering, 'pixelated');
  }
  await page.check('#square');
  await page.waitForTimeout(100);
  const b = await box();
  assert.ok(Math.abs(b.width / b.height - 1.6) < 0.01, `square pixels: ${b.width}x${b.height}`);
  await page.uncheck('#square');
});

test('fullscreen on the button, on F11 and on Alt+Enter', async () => {
  const { page } = await openGame(shared.browser.context, shared.server.url);
  const fullscreen = () => page.evaluate(() => document.fullscreenElement?.id ?? null);
  await page.click('#fullscreen');
  await page.waitForFunction(() => document.fullscreenElement !== null);
  assert.equal(await fullscreen(), 'play');
  await page.keyboard.press('F11');
  await page.waitForFunction(() => document.fullscreenElement === null);
  await page.keyboard.press('F11');
  await page.waitForFunction(() => document.fullscreenElement !== null);
  assert.equal(await fullscreen(), 'play');
  await page.keyboard.press('Alt+Enter');
  await page.waitForFunction(() => document.fullscreenElement === null);
});
