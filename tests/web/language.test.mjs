// The page's language: chosen from the browser's languages, or on the page, where the choice
// is remembered; it sets the page's own words and the game's texts, which are the native
// headless host's screen for screen.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, test } from 'node:test';

import {
  decodePng,
  firstFrame,
  glyphsOf,
  nativeHost,
  openGame,
  readScreen,
  siteAndBrowser,
  waitForText,
} from './support.mjs';

const shared = siteAndBrowser({ locale: 'en-US' });

// The native host's English screens: the question, the title, the mode menu, the play screen.
const screens = {};
let work;
before(() => {
  work = mkdtempSync(join(tmpdir(), 'vortelan-language-'));
  const script = join(work, 'screens.script');
  writeFileSync(
    script,
    [
      '500 shot question',
      '600 down 2',
      '650 up 2',
      '4000 shot title',
      '4100 down space',
      '4150 up space',
      '5000 shot menu',
      '5100 down 1',
      '5150 up 1',
      '7000 shot play',
      '7100 end',
      '',
    ].join('\n'),
  );
  const shots = join(work, 'shots');
  execFileSync(nativeHost(), ['--headless', script, '--language', 'en', '--shots', shots]);
  for (const name of ['question', 'title', 'menu', 'play'])
    screens[name] = decodePng(readFileSync(join(shots, `${name}.png`))).colours;
});
after(() => rmSync(work, { recursive: true, force: true }));

async function waitForScreen(page, name, timeout = 60000) {
  const until = Date.now() + timeout;
  let differing = 0;
  while (Date.now() < until) {
    const screen = await readScreen(page);
    differing = screen.reduce((n, c, i) => n + (c !== screens[name][i]), 0);
    if (differing === 0) return;
    await page.waitForTimeout(50);
  }
  assert.fail(`the ${name} screen differs from the native host's in ${differing} pixels`);
}

const pageWords = (page) =>
  page.evaluate(() => ({
    lang: document.documentElement.lang,
    choice: document.getElementById('language').value,
    fullscreen: document.getElementById('fullscreen').textContent.trim(),
    keys: [...document.querySelectorAll('#touch-keys .key')].map((k) =>
      k.textContent.replace(/\s+/g, ' ').trim(),
    ),
  }));

test('an English browser gets English controls and the English game, screen for screen', async () => {
  const { page, errors } = await openGame(shared.browser.context, shared.server.url);
  assert.deepEqual(await pageWords(page), {
    lang: 'en',
    choice: 'en',
    fullscreen: 'Full screen',
    keys: ['1 · YES NORMAL', '2 · NO CANCER', 'Esc QUIT'],
  });
  await waitForScreen(page, 'question');
  await page.keyboard.press('Digit2');
  await waitForScreen(page, 'title');
  await page.keyboard.press('Space');
  await waitForScreen(page, 'menu');
  await page.keyboard.press('Digit1');
  await waitForScreen(page, 'play');
  assert.deepEqual(errors, []);
});

test("the browser's first language that the game speaks wins; English for neither", async () => {
  for (const [languages, expected] of [
    [['de-DE', 'sl-SI', 'en'], 'sl'],
    [['SL'], 'sl'],
    [['en-GB', 'sl'], 'en'],
    [['de-DE', 'fr'], 'en'],
    [['slk'], 'en'],
  ]) {
    const page = await shared.browser.context.newPage();
    await page.addInitScript((list) => {
      Object.defineProperty(Navigator.prototype, 'languages', { get: () => list });
    }, languages);
    await page.goto(shared.server.url);
    await page.waitForFunction(() => window.vortelan);
    assert.equal(await page.evaluate(() => window.vortelan.language), expected, `${languages}`);
    await page.close();
  }
});

test('the choice on the page sets the game and the page, and survives a reload', async () => {
  const { page } = await openGame(shared.browser.context, shared.server.url);
  await waitForScreen(page, 'question');
  await Promise.all([page.waitForEvent('load'), page.selectOption('#language', 'sl')]);
  await firstFrame(page);
  const glyphs = await glyphsOf(page);
  await waitForText(page, glyphs, 96, 'ŽELITE ZVOK?');
  const slovenian = {
    lang: 'sl',
    choice: 'sl',
    fullscreen: 'Celoten zaslon',
    keys: ['1 · DA NAVADEN', '2 · NE RAKAV', 'Esc KONEC'],
  };
  assert.deepEqual(await pageWords(page), slovenian);
  await page.reload();
  await firstFrame(page);
  await waitForText(page, glyphs, 96, 'ŽELITE ZVOK?');
  assert.deepEqual(await pageWords(page), slovenian);
  // And back, for the tests after.
  await Promise.all([page.waitForEvent('load'), page.selectOption('#language', 'en')]);
  await page.waitForFunction(() => window.vortelan?.language === 'en');
});
