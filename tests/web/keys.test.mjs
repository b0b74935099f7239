// The page's keys: by position, as make and break codes, repeats, and letting go on blur.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import {
  bytesSent,
  glyphsOf,
  openGame,
  readScreen,
  readText,
  siteAndBrowser,
  toTheModeMenu,
  waitForText,
} from './support.mjs';

const shared = siteAndBrowser();

test('keys by position give the keyboard codes; the keypad and other keys give nothing', async () => {
  const { page } = await openGame(shared.browser.context, shared.server.url);
  const glyphs = await glyphsOf(page);
  await waitForText(page, glyphs, 96, 'ŽELITE ZVOK?');
  await page.evaluate(() => {
    window.spacePrevented = [];
    window.addEventListener('keydown', (e) => {
      if (e.code === 'Space') window.spacePrevented.push(e.defaultPrevented);
    });
  });

  // The question takes only 1 and 2, so none of these moves the game on.
  const cases = [
    ['Space', [0x39, 0xb9]],
    ['Escape', [0x01, 0x81]],
    ['Numpad1', []],
    ['Numpad2', []],
    ['KeyA', []],
    ['Enter', []],
  ];
  for (const [key, bytes] of cases) {
    const before = (await bytesSent(page)).length;
    await page.keyboard.press(key);
    assert.deepEqual((await bytesSent(page)).slice(before), bytes, key);
  }
  // Held down, a key repeats its make code.
  const before = (await bytesSent(page)).length;
  await page.keyboard.down('Space');
  await page.keyboard.down('Space');
  await page.keyboard.up('Space');
  assert.deepEqual((await bytesSent(page)).slice(before), [0x39, 0x39, 0xb9]);
  assert.deepEqual(await page.evaluate(() => window.spacePrevented), [true, true, true]);

  await page.waitForTimeout(200);
  await waitForText(page, glyphs, 96, 'ŽELITE ZVOK?');
  await page.keyboard.press('Digit2');
  await waitForText(page, glyphs, 136, 'PRITISNITE PRESLEDNICO...');
});

test('a key held when the page loses the focus is let go', async () => {
  const { page } = await openGame(shared.browser.context, shared.server.url);
  const glyphs = await glyphsOf(page);
  await toTheModeMenu(page, glyphs, 'Digit2');
  await page.keyboard.press('Digit1');
  const score = async () => readText(await readScreen(page), glyphs, 0, 0, 18);
  for (let i = 0; i < 200 && (await score()) !== 'TOČKE:           0'; ++i)
    await page.waitForTimeout(50);
  assert.equal(await score(), 'TOČKE:           0');

  const gauge = async () => {
    const screen = await readScreen(page);
    let level = 0;
    while (level < 101 && screen[(131 - level) * 320 + 20] === 3) level += 1;
    return level;
  };
  await page.keyboard.down('Space');
  for (let i = 0; i < 100 && (await gauge()) < 3; ++i) await page.waitForTimeout(50);
  assert.ok((await gauge()) >= 3, 'the gauge rises while Space is held');

  await page.evaluate(() => window.dispatchEvent(new Event('blur')));
  // The game sees Space go up: the gauge is banked and emptied, and no new puff starts.
  for (let i = 0; i < 40 && (await gauge()) !== 0; ++i) await page.waitForTimeout(50);
  assert.equal(await gauge(), 0);
  const bytes = await bytesSent(page);
  assert.equal(bytes.at(-1), 0xb9);
  await page.waitForTimeout(3000);
  assert.notEqual(await score(), 'TOČKE:           0');
  assert.equal(await gauge(), 0);
  await page.keyboard.up('Space');
});
