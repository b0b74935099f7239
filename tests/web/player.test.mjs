// The player's own controls around the game on the page: the pause (P, Pause, the page's
// button), the notices over the picture, and the best scores kept in the page's storage
// across a reload, a damaged table kept aside.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import {
  bytesSent,
  countdown,
  firstFrame,
  glyphsOf,
  openGame,
  readScreen,
  readText,
  siteAndBrowser,
  toACancerGame,
  toTheModeMenu,
  waitForHostLine,
  waitForText,
  waitForTextAt,
} from './support.mjs';

const shared = siteAndBrowser();

// The pause's word lies in the picture's middle row, a notice of one line on its last.
const pauseRow = 96;
const noticeRow = 192;

const contextState = (page) => page.evaluate(() => window.vortelan.speaker.context.state);

test('P and the button pause the game: the word over it, the countdown still, no key, silence', async () => {
  const { page, errors } = await openGame(shared.browser.context, shared.server.url);
  const glyphs = await toACancerGame(page);

  for (const pause of [() => page.keyboard.press('KeyP'), () => page.click('#pause')]) {
    await pause();
    await waitForHostLine(page, glyphs, pauseRow, 'PREMOR');
    assert.equal(await page.getAttribute('#pause', 'aria-pressed'), 'true');
    assert.equal(await contextState(page), 'suspended');
    const stood = await countdown(page, glyphs);
    const sent = (await bytesSent(page)).length;
    // A key while paused never reaches the game.
    await page.keyboard.press('Space');
    await page.waitForTimeout(2500);
    assert.equal(await countdown(page, glyphs), stood, 'the countdown stood still');
    assert.equal((await bytesSent(page)).length, sent, 'no key byte while paused');

    await page.keyboard.press('Pause');
    await waitForHostLine(page, glyphs, pauseRow, 'PREMOR', { absent: true });
    assert.equal(await page.getAttribute('#pause', 'aria-pressed'), 'false');
    assert.equal(await contextState(page), 'running');
    await page.waitForTimeout(2200);
    const after = await countdown(page, glyphs);
    assert.ok(after < stood, `the countdown goes on: ${stood}, then ${after}`);
  }
  assert.deepEqual(errors, []);
});

test("a change of the page's settings is told over the picture for a while", async () => {
  const { page, errors } = await openGame(shared.browser.context, shared.server.url);
  const glyphs = await glyphsOf(page);
  await waitForText(page, glyphs, 96, 'ŽELITE ZVOK?');
  await page.locator('#volume').fill('40');
  await waitForHostLine(page, glyphs, noticeRow, 'GLASNOST 40');
  await page.check('#square');
  await waitForHostLine(page, glyphs, noticeRow, 'PIKSLI: KVADRATNI');
  // The game's screen is there beneath it all along, and shows whole once the notice is gone.
  await waitForText(page, glyphs, 96, 'ŽELITE ZVOK?');
  await waitForHostLine(page, glyphs, noticeRow, 'PIKSLI: KVADRATNI', { absent: true });
  const bottom = (await readScreen(page)).slice(184 * 320);
  assert.ok(bottom.every((c) => c === 0), 'the band of the notice went with it');
  await page.uncheck('#square');
  await page.locator('#volume').fill('70');
  assert.deepEqual(errors, []);
});

// The best scores as the page lists them: each mode's games, as "SCORE · DAY".
const listed = (page) =>
  page.$$eval('#scores section', (sections) =>
    sections.map((s) => [...s.querySelectorAll('li')].map((li) => li.textContent)),
  );

function today() {
  const now = new Date();
  const two = (n) => String(n).padStart(2, '0');
  return `${now.getFullYear()}-${two(now.getMonth() + 1)}-${two(now.getDate())}`;
}

test('a finished game is among the best scores, kept across a reload', async () => {
  const { page, errors } = await openGame(shared.browser.context, shared.server.url);
  await page.evaluate(() => localStorage.removeItem('vortelan.scores'));
  await page.reload();
  await firstFrame(page);
  const glyphs = await glyphsOf(page);
  assert.deepEqual(await listed(page), [[], []]);
  await toTheModeMenu(page, glyphs, 'Digit2');
  await page.keyboard.press('Digit1');
  await waitForTextAt(page, glyphs, 0, 0, 'TOČKE:           0');
  // A puff banked, then one held until the figure dies.
  await page.keyboard.down('Space');
  await page.waitForTimeout(700);
  await page.keyboard.up('Space');
  let score = 0;
  for (let i = 0; i < 100 && score === 0; ++i) {
    await page.waitForTimeout(50);
    score = Number(readText(await readScreen(page), glyphs, 64, 0, 10).trim());
  }
  assert.ok(score > 0, 'a score was banked');
  await page.keyboard.down('Space');
  await page.waitForTimeout(5000);
  await page.keyboard.up('Space');
  await waitForText(page, glyphs, 136, 'PRITISNITE PRESLEDNICO...');

  const expected = [[`${score} · ${today()}`], []];
  assert.deepEqual(await listed(page), expected);
  // In the text of the windowed hosts' scores file, a line a game under a comment.
  const stored = await page.evaluate(() => localStorage.getItem('vortelan.scores'));
  assert.match(stored, /^(#.*\n)+/);
  assert.ok(stored.endsWith(`\nnormal ${score} ${today()}\n`), stored);
  await page.reload();
  await firstFrame(page);
  assert.deepEqual(await listed(page), expected, 'kept across a reload');
  assert.deepEqual(errors, []);
});

test('a damaged table of best scores is told once and kept aside, and a new one started', async () => {
  const { page, errors } = await openGame(shared.browser.context, shared.server.url);
  const damaged = 'normal 10 2027-01-02\nnot a score\n';
  await page.evaluate((text) => {
    localStorage.setItem('vortelan.scores', text);
    localStorage.removeItem('vortelan.scores.damaged');
  }, damaged);
  const warnings = [];
  page.on('console', (message) => {
    if (message.type() === 'warning') warnings.push(message.text());
  });
  await page.reload();
  await firstFrame(page);
  assert.deepEqual(warnings, [
    'vortelan: the best scores in vortelan.scores cannot be understood (line 2: not a mode: ' +
      "'not' (normal or cancer)); the file is kept as vortelan.scores.damaged, and new scores " +
      'are started',
  ]);
  const stored = await page.evaluate(() => [
    localStorage.getItem('vortelan.scores'),
    localStorage.getItem('vortelan.scores.damaged'),
  ]);
  assert.deepEqual(stored, [null, damaged]);
  assert.deepEqual(await listed(page), [[], []]);
  assert.deepEqual(errors, []);
});

test('a key chosen on the page plays Space; keys in use and the page’s are refused; the choice is kept, and the defaults come back', async () => {
  const { page, errors } = await openGame(shared.browser.context, shared.server.url);
  await page.evaluate(() => localStorage.removeItem('vortelan.keys'));
  await page.reload();
  await firstFrame(page);
  const glyphs = await glyphsOf(page);
  await waitForText(page, glyphs, 96, 'ŽELITE ZVOK?');
  await page.click('#key-choice summary');
  const space = page.locator('#key-choice [data-key="0"]');
  assert.equal((await space.textContent()).replace(/\s+/g, ' ').trim(), 'Presledek: SPACE');
  await space.click();
  assert.equal(await space.getAttribute('aria-pressed'), 'true', 'it waits for a key');
  // The keys it takes never reach the game, the question's 1 among them.
  const sent = (await bytesSent(page)).length;
  for (const [key, notice] of [
    ['KeyP', 'P JE TIPKA OKNA'],
    ['Digit1', '1 JE ŽE V RABI'],
  ]) {
    await page.keyboard.press(key);
    await waitForHostLine(page, glyphs, noticeRow, notice);
  }
  await page.keyboard.press('KeyQ');
  assert.equal(await space.getAttribute('aria-pressed'), 'false');
  assert.match(await space.textContent(), /: Q\s*$/);
  assert.equal((await bytesSent(page)).length, sent, 'no key reached the game');
  await waitForText(page, glyphs, 96, 'ŽELITE ZVOK?');
  assert.equal(
    await page.evaluate(() => localStorage.getItem('vortelan.keys')),
    'KeyQ,Escape,Digit1,Digit2',
  );

  // Kept across a reload: Q plays Space, and Space plays nothing.
  await page.reload();
  await firstFrame(page);
  await waitForText(page, glyphs, 96, 'ŽELITE ZVOK?');
  await page.keyboard.press('Digit2');
  await waitForText(page, glyphs, 136, 'PRITISNITE PRESLEDNICO...');
  const before = (await bytesSent(page)).length;
  await page.keyboard.press('Space');
  await page.waitForTimeout(200);
  assert.equal((await bytesSent(page)).length, before, 'Space plays nothing');
  await page.keyboard.press('KeyQ');
  await waitForText(page, glyphs, 100, 'PRITISNITE 1 ZA NAVADEN NAČIN');
  assert.deepEqual((await bytesSent(page)).slice(before), [0x39, 0xb9], 'Q is Space to the game');

  await page.click('#key-choice summary');
  await page.click('#default-keys');
  await waitForHostLine(page, glyphs, noticeRow, 'PRIVZETE TIPKE SO NAZAJ');
  assert.equal(
    await page.evaluate(() => localStorage.getItem('vortelan.keys')),
    'Space,Escape,Digit1,Digit2',
  );
  const again = (await bytesSent(page)).length;
  await page.keyboard.press('Space');
  await page.waitForTimeout(200);
  assert.deepEqual((await bytesSent(page)).slice(again), [0x39, 0xb9]);
  assert.deepEqual(errors, []);
});
