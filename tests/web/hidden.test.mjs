// The page hidden (another tab, the phone locked): the modelled PC stands still, silent, with
// every key let go, and goes on where it was when the page is shown again; or, with the
// setting off, plays on.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import {
  bytesSent,
  countdown,
  firstFrame,
  openGame,
  siteAndBrowser,
  toACancerGame,
} from './support.mjs';

const shared = siteAndBrowser();

// Headless pages are always visible: a page script stands in for the page's visibility.
function standInVisibility() {
  let hidden = false;
  Object.defineProperty(Document.prototype, 'hidden', { configurable: true, get: () => hidden });
  Object.defineProperty(Document.prototype, 'visibilityState', {
    configurable: true,
    get: () => (hidden ? 'hidden' : 'visible'),
  });
  // And for the screen's wake lock, which headless pages are never given.
  window.wakeLocks = [];
  Object.defineProperty(Navigator.prototype, 'wakeLock', {
    value: {
      request: async () => {
        const sentinel = new EventTarget();
        sentinel.held = true;
        sentinel.release = async () => {
          sentinel.held = false;
        };
        window.wakeLocks.push(sentinel);
        return sentinel;
      },
    },
  });
  window.setHidden = (value) => {
    hidden = value;
    document.dispatchEvent(new Event('visibilitychange'));
  };
}

const tonesSince = (page, since) =>
  page.evaluate((t) => window.vortelanProbe.found.tones.filter((x) => x.page > t).length, since);

test('hidden, the countdown stands still and nothing sounds; shown again, it goes on', async () => {
  await shared.browser.context.addInitScript(standInVisibility);
  const { page, errors } = await openGame(shared.browser.context, shared.server.url);
  const glyphs = await toACancerGame(page);
  // A key held (one the game ignores while it plays, so that nothing else moves).
  await page.keyboard.down('Digit1');
  await page.waitForTimeout(100);

  const wakeLocks = () => page.evaluate(() => window.wakeLocks.map((w) => w.held));
  assert.deepEqual(await wakeLocks(), [true], 'the screen is kept lit while the game runs');
  const before = await countdown(page, glyphs);
  const hiddenAt = await page.evaluate(() => {
    window.setHidden(true);
    return performance.now();
  });
  // The held key is let go as the page hides.
  await page.waitForTimeout(300);
  const stoodAt = await page.evaluate(() => performance.now());
  assert.equal((await bytesSent(page)).at(-1), 0x82);
  await page.waitForTimeout(3000);
  assert.ok((await countdown(page, glyphs)) >= before - 1, 'the countdown stood still');
  const frozen = await countdown(page, glyphs);
  assert.equal(await tonesSince(page, stoodAt), 0, 'no tone while hidden');
  assert.equal(await page.evaluate(() => window.vortelan.speaker.context.state), 'suspended');
  assert.ok(hiddenAt < stoodAt);
  assert.deepEqual(await wakeLocks(), [false], 'and may go dark while hidden');
  await page.keyboard.up('Digit1');

  await page.evaluate(() => window.setHidden(false));
  await page.waitForTimeout(2500);
  const after = await countdown(page, glyphs);
  // On from where it stood: the time hidden is not made up for.
  assert.ok(after < frozen && after >= frozen - 3, `it goes on: ${frozen}, then ${after}`);
  assert.ok((await tonesSince(page, stoodAt)) > 0, 'the countdown sounds again');
  assert.equal(await page.evaluate(() => window.vortelan.speaker.context.state), 'running');
  assert.deepEqual(await wakeLocks(), [false, true]);
  assert.deepEqual(errors, []);
});

test('with the setting off the game plays on while hidden, and the setting is remembered', async () => {
  const { page } = await openGame(shared.browser.context, shared.server.url);
  await page.uncheck('#pause-hidden');
  await page.reload();
  await firstFrame(page);
  assert.equal(await page.isChecked('#pause-hidden'), false);
  const glyphs = await toACancerGame(page);
  await page.evaluate(() => window.setHidden(true));
  const start = await countdown(page, glyphs);
  await page.waitForTimeout(2500);
  const later = await countdown(page, glyphs);
  assert.ok(later < start, `the countdown went on: ${start}, then ${later}`);
  assert.equal(await page.evaluate(() => window.vortelan.pause.standing), false);
  await page.evaluate(() => window.setHidden(false));
  await page.check('#pause-hidden');
});
