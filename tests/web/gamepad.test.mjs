// A gamepad with the standard mapping: a page script stands in for navigator.getGamepads with
// a pad whose buttons the test presses; the page polls it once a frame.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import {
  bytesSent,
  gaugeLevel,
  glyphsOf,
  openGame,
  readScreen,
  siteAndBrowser,
  waitForHostLine,
  waitForText,
  waitForTextAt,
} from './support.mjs';

const shared = siteAndBrowser();

function standInPad() {
  const buttons = Array.from({ length: 17 }, () => ({ pressed: false, touched: false, value: 0 }));
  const pad = {
    id: 'a pad of the test',
    index: 0,
    connected: true,
    mapping: 'standard',
    axes: [0, 0, 0, 0],
    buttons,
    timestamp: 0,
  };
  window.testPad = {
    present: false,
    set(index, down) {
      buttons[index] = { pressed: down, touched: down, value: down ? 1 : 0 };
      pad.timestamp = performance.now();
    },
  };
  Object.defineProperty(Navigator.prototype, 'getGamepads', {
    configurable: true,
    value: () => [window.testPad.present ? pad : null, null, null, null],
  });
}

const setPad = (page, present) => page.evaluate((p) => (window.testPad.present = p), present);
const setButton = (page, index, down) =>
  page.evaluate(([i, d]) => window.testPad.set(i, d), [index, down]);

// A button pressed and released, each held for some frames; gives the bytes that it sent.
async function pressButton(page, index) {
  const before = (await bytesSent(page)).length;
  await setButton(page, index, true);
  await page.waitForTimeout(120);
  await setButton(page, index, false);
  await page.waitForTimeout(120);
  return (await bytesSent(page)).slice(before);
}

test('the pad plays the game through its screens, with a legend, and a disconnect lets go', async () => {
  await shared.browser.context.addInitScript(standInPad);
  const { page, errors } = await openGame(shared.browser.context, shared.server.url);
  const glyphs = await glyphsOf(page);
  await waitForText(page, glyphs, 96, 'ŽELITE ZVOK?');
  assert.ok(await page.isHidden('#pad-legend'), 'no legend without a pad');
  await setPad(page, true);
  await page.waitForSelector('#pad-legend', { state: 'visible' });
  assert.match(await page.textContent('#pad-legend'), /presledek/);

  // The question takes only 1 and 2: Space and Esc go to the game and change nothing.
  for (const [button, bytes] of [
    [0, [0x39, 0xb9]], // bottom face button
    [7, [0x39, 0xb9]], // right trigger
    [1, [0x01, 0x81]], // right face button
    [8, [0x01, 0x81]], // Back / Select
  ]) {
    assert.deepEqual(await pressButton(page, button), bytes, `button ${button}`);
  }
  await waitForText(page, glyphs, 96, 'ŽELITE ZVOK?');
  assert.deepEqual(await pressButton(page, 15), [0x03, 0x83], 'd-pad right is 2: no sound');
  await waitForText(page, glyphs, 136, 'PRITISNITE PRESLEDNICO...');
  await pressButton(page, 0);
  await waitForText(page, glyphs, 100, 'PRITISNITE 1 ZA NAVADEN NAČIN');
  assert.deepEqual(await pressButton(page, 2), [0x02, 0x82], 'the left face button is 1');
  await waitForTextAt(page, glyphs, 0, 0, 'TOČKE:           0');
  // The game does not look at 1 and 2 while it plays.
  assert.deepEqual(await pressButton(page, 14), [0x02, 0x82], 'd-pad left is 1');
  assert.deepEqual(await pressButton(page, 3), [0x03, 0x83], 'the top face button is 2');

  // The trigger held smokes; the pad gone, Space goes up: the gauge is banked and emptied.
  await setButton(page, 7, true);
  for (let i = 0; i < 60 && gaugeLevel(await readScreen(page)) < 3; ++i)
    await page.waitForTimeout(50);
  assert.ok(gaugeLevel(await readScreen(page)) >= 3, 'the gauge rises while the trigger is held');
  await setPad(page, false);
  await page.waitForSelector('#pad-legend', { state: 'hidden' });
  assert.equal((await bytesSent(page)).at(-1), 0xb9);
  for (let i = 0; i < 40 && gaugeLevel(await readScreen(page)) !== 0; ++i)
    await page.waitForTimeout(50);
  assert.equal(gaugeLevel(await readScreen(page)), 0);

  // Back again with nothing held, its right face button is Esc.
  await setButton(page, 7, false);
  await setPad(page, true);
  await page.waitForTimeout(100);
  // Held until the warning shows: the game looks at Esc only once the figure has exhaled,
  // which on a loaded machine can outlast a short press.
  await setButton(page, 1, true);
  await waitForText(page, glyphs, 80, 'MINISTER ZA ZDRAVSTVO OPOZARJA:');
  await setButton(page, 1, false);
  assert.deepEqual(errors, []);
});

test("the pad's Start pauses and goes on; a pad that comes or goes is told over the picture", async () => {
  await shared.browser.context.addInitScript(standInPad);
  const { page, errors } = await openGame(shared.browser.context, shared.server.url);
  const glyphs = await glyphsOf(page);
  await waitForText(page, glyphs, 96, 'ŽELITE ZVOK?');
  await setPad(page, true);
  await waitForHostLine(page, glyphs, 192, 'KRMILNIK PRIKLJUČEN');
  assert.deepEqual(await pressButton(page, 9), [], 'Start is no key of the game');
  await waitForHostLine(page, glyphs, 96, 'PREMOR');
  assert.equal(await page.getAttribute('#pause', 'aria-pressed'), 'true');
  await pressButton(page, 9);
  await waitForHostLine(page, glyphs, 96, 'PREMOR', { absent: true });
  await waitForText(page, glyphs, 96, 'ŽELITE ZVOK?');
  await setPad(page, false);
  await waitForHostLine(page, glyphs, 192, 'KRMILNIK ODKLJUČEN');
  assert.deepEqual(errors, []);
});
