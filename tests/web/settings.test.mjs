// The page's own inputs, damaged or hostile: its stored settings and the options in its
// address. Each bad value gives its default and one warning on the console; the page plays.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import {
  firstFrame,
  glyphsOf,
  renderedReport,
  siteAndBrowser,
  waitForText,
  zoom,
} from './support.mjs';

const shared = siteAndBrowser();

const defaults = { volume: '70', square: false, pauseHidden: true, language: 'sl' };

// stored: local storage (vortelan.NAME) before the page loads; search: the address's query;
// expected: the controls that differ from the defaults; warning: what the one warning names.
const cases = [
  { stored: { volume: 'abc' }, warning: /stored setting volume is "abc"/ },
  { stored: { volume: '150' }, warning: /volume takes a whole number from 0 to 100/ },
  { stored: { volume: '7'.repeat(1000000) }, warning: /stored setting volume is "7{40}…"/ },
  { stored: { square: 'maybe' }, warning: /square takes true or false/ },
  { stored: { pauseHidden: '' }, warning: /stored setting pauseHidden is ""/ },
  { stored: { language: '__proto__' }, warning: /language takes sl or en/ },
  { stored: { language: 'constructor' }, warning: /language takes sl or en/ },
  { stored: { language: '\u001b]0;x\u0007' }, warning: /is "\\u\{1b\}]0;x\\u\{7\}"/ },
  { stored: { keys: 'KeyP,Escape,Digit1,Digit2' }, warning: /keys takes four keys' codes/ },
  { search: '?pixels=bogus', warning: /pixels="bogus", but pixels takes square or 4:3/ },
  {
    stored: { square: 'true' },
    search: '?pixels=square&pixels=4:3',
    expected: { square: true },
    warning: /gives pixels more than once/,
  },
  { search: '?audio=fast', warning: /audio takes worklet or script/, sound: true },
  { search: '?filter=maybe', warning: /filter takes on or off/, sound: true },
  { search: '?margin=abc', warning: /margin takes a number from 0 to 1000/, sound: true },
  { search: '?margin=-5', warning: /margin="-5"/, sound: true },
  { search: '?margin=1e9', warning: /margin="1e9"/, sound: true },
  // Storage that is off is no damage: the defaults, and nothing to warn of.
  { storageOff: true, warning: null },
];

const controls = (page) =>
  page.evaluate(() => ({
    volume: document.getElementById('volume').value,
    square: document.getElementById('square').checked,
    pauseHidden: document.getElementById('pause-hidden').checked,
    language: document.documentElement.lang,
  }));

test('each damaged or hostile value gives its default and one warning, and the page plays', async () => {
  for (const c of cases) {
    const what = JSON.stringify({ ...c, stored: c.stored && Object.keys(c.stored) });
    const page = await shared.browser.context.newPage();
    const warnings = [];
    const errors = [];
    // All but the browser's own advice on the tests' reading back of the canvas.
    page.on('console', (m) => {
      if (m.type() === 'warning' && !m.text().startsWith('Canvas2D:')) warnings.push(m.text());
    });
    page.on('pageerror', (error) => errors.push(String(error)));
    await page.addInitScript(
      ({ stored, storageOff }) => {
        localStorage.clear();
        for (const [name, value] of Object.entries(stored ?? {}))
          localStorage.setItem(`vortelan.${name}`, value);
        if (storageOff) {
          Storage.prototype.getItem = () => {
            throw new DOMException('denied', 'SecurityError');
          };
        }
      },
      { stored: c.stored, storageOff: c.storageOff },
    );
    await page.goto(`${shared.server.url}${c.search ?? ''}`);
    await firstFrame(page);
    const glyphs = await glyphsOf(page);
    await waitForText(page, glyphs, 96, 'ŽELITE ZVOK?');
    assert.deepEqual(await controls(page), { ...defaults, ...c.expected }, what);
    assert.equal(await page.textContent('#fullscreen'), 'Celoten zaslon', what);
    if (c.sound) {
      await page.keyboard.press('Digit1');
      await waitForText(page, glyphs, 136, 'PRITISNITE PRESLEDNICO...');
      const { segments } = await renderedReport(page);
      assert.deepEqual(
        segments.filter((s) => s.divisor !== 0 && s.energy > 0).map((s) => s.divisor),
        zoom,
        `${what}: the title's tones play`,
      );
    }
    if (c.warning === null) assert.deepEqual(warnings, [], what);
    else {
      assert.equal(warnings.length, 1, `${what}: ${warnings.join(' | ')}`);
      assert.match(warnings[0], c.warning, what);
    }
    assert.deepEqual(errors, [], what);
    await page.close();
  }
});
