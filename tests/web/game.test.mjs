// A whole game on the page, played with real key presses and read back from the canvas and
// from what the speaker's synthesiser rendered.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import {
  glyphsOf,
  openGame,
  readScreen,
  readText,
  siteAndBrowser,
  waitForText,
} from './support.mjs';

const timerHz = 1193180;

const shared = siteAndBrowser();

// The gauge's level: its filled rows, counted up from the interior's bottom row.
function gaugeLevel(screen) {
  let level = 0;
  while (level < 101 && screen[(131 - level) * 320 + 20] === 3) level += 1;
  return level;
}

async function waitForLeftText(page, glyphs, x, y, text, timeout = 60000) {
  const until = Date.now() + timeout;
  let seen;
  do {
    seen = readText(await readScreen(page), glyphs, x, y, text.length);
    if (seen === text) return;
    await page.waitForTimeout(50);
  } while (Date.now() < until);
  assert.equal(seen, text);
}

// The sound's level at the page's output over its last 43 ms.
const analyserLevel = (page) => page.evaluate(() => window.vortelanProbe.level());

test('a game: the question, title, menu, a puff banked as score, the warning, the closing message', async () => {
  const { page, errors } = await openGame(shared.browser.context, shared.server.url);
  const glyphs = await glyphsOf(page);

  await waitForText(page, glyphs, 96, 'ŽELITE ZVOK?');
  await waitForText(page, glyphs, 104, '1: DA, 2: NE');
  await page.keyboard.press('Digit1');
  await waitForText(page, glyphs, 136, 'PRITISNITE PRESLEDNICO...');
  await page.keyboard.press('Space');
  await waitForText(page, glyphs, 100, 'PRITISNITE 1 ZA NAVADEN NAČIN');
  await waitForText(page, glyphs, 116, 'ALI 2 ZA RAKAV NAČIN');
  await page.keyboard.press('Digit1');

  await waitForLeftText(page, glyphs, 0, 0, 'TOČKE:           0');
  // The record's last digit lies under the head's outline.
  await waitForLeftText(page, glyphs, 0, 8, 'REKORD:          ');
  assert.equal(gaugeLevel(await readScreen(page)), 0);
  // The analyser holds the last 43 ms of output, and the jingle's end sounds a margin later.
  await page.waitForTimeout(150);
  assert.ok((await analyserLevel(page)) < 1e-4, 'silent between the jingle and the puff');

  await page.keyboard.down('Space');
  await page.waitForTimeout(1500);
  const level = await analyserLevel(page);
  const gauge = gaugeLevel(await readScreen(page));
  await page.keyboard.up('Space');
  assert.ok(gauge >= 10 && gauge < 100, `the gauge rose to ${gauge}`);
  assert.ok(level > 1e-3, `the inhale tone reaches the audio graph's output (RMS ${level})`);

  // The score shows once the smoke is out and the play screen is drawn afresh.
  let score = 0;
  for (let i = 0; i < 100 && score === 0; ++i) {
    await page.waitForTimeout(50);
    score = Number(readText(await readScreen(page), glyphs, 64, 0, 10).trim());
  }
  assert.ok(score >= gauge && score <= gauge + 3, `score ${score} banks the gauge ${gauge}`);
  assert.equal(gaugeLevel(await readScreen(page)), 0);

  // Every step of the gauge sounded its tone, gauge + 32 Hz, for as long as the game held it.
  const report = await page.evaluate(() => window.vortelanProbe.report());
  const segments = report.segments.filter((s) => s.run === report.segments.at(-1).run);
  const puff = segments.filter((s) => s.t > segments.find((x) => x.divisor === 0 && x.t > 0).t);
  for (let g = 1; g <= score; ++g) {
    const divisor = Math.floor(timerHz / (g + 32));
    assert.ok(
      puff.some((s) => s.divisor === divisor && s.energy > 0),
      `the tone of gauge ${g} (divisor ${divisor}) was rendered`,
    );
  }
  for (let i = 0; i + 1 < segments.length; ++i) {
    const s = segments[i];
    const next = segments[i + 1];
    if (s.divisor === 0) continue;
    const heldMs = next.t - s.t;
    const playedMs = ((next.at - s.at) * 1000) / report.rate;
    assert.ok(Math.abs(playedMs - heldMs) < 0.5, `a tone held ${heldMs} ms played ${playedMs} ms`);
    if (heldMs < 40) continue;
    // A square wave crosses zero twice a period.
    const expected = (2 * (timerHz / s.divisor) * s.frames) / report.rate;
    assert.ok(
      Math.abs(s.crossings - expected) <= 2 + 0.05 * expected,
      `divisor ${s.divisor}: ${s.crossings} zero crossings, ${expected.toFixed(1)} expected`,
    );
  }

  await page.keyboard.press('Escape');
  await waitForText(page, glyphs, 80, 'MINISTER ZA ZDRAVSTVO OPOZARJA:');
  await waitForText(page, glyphs, 96, 'KAJENJE ŠKODUJE VAM IN LJUDEM OKOLI VAS.');
  await waitForText(page, glyphs, 104, 'OPUSTITE KAJENJE: POKLIČITE 080 27 77.');
  assert.ok(await page.isHidden('#message'));
  await page.keyboard.press('Space');
  await page.waitForSelector('#message', { state: 'visible' });
  assert.equal(await page.textContent('#message-text'), 'Konec programa.');
  assert.ok(
    (await readScreen(page)).every((c) => c === 0),
    'the text mode leaves the canvas black',
  );

  await page.click('#again');
  await page.waitForSelector('#message', { state: 'hidden' });
  await waitForText(page, glyphs, 96, 'ŽELITE ZVOK?');
  assert.deepEqual(errors, []);
});
