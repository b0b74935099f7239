// The page on a phone: a finger on the picture is Space, the buttons on the screen are 1, 2
// and Esc, and the picture fits either way the phone is held with the buttons clear of it.
import assert from 'node:assert/strict';
import { mkdirSync } from 'node:fs';
import { join } from 'node:path';
import { test } from 'node:test';

import {
  bytesSent,
  firstFrame,
  gaugeLevel,
  glyphsOf,
  launch,
  openGame,
  readScreen,
  readText,
  renderedReport,
  siteAndBrowser,
  soundState,
  waitForText,
  waitForTextAt,
  zoom,
} from './support.mjs';

const portrait = { width: 390, height: 844 };
const phone = { viewport: portrait, hasTouch: true, isMobile: true, deviceScaleFactor: 2 };
const landscape = { width: 844, height: 390 };

const shared = siteAndBrowser(phone);

// Screenshots to look at, when asked for.
async function keepShot(page, name) {
  const folder = process.env.VORTELAN_WEB_SHOTS;
  if (!folder) return;
  mkdirSync(folder, { recursive: true });
  await page.screenshot({ path: join(folder, `${name}.png`) });
}

// Waits until the game has taken `count` key bytes since `before` of them: a busy machine's
// page may take a while to hand a release over.
async function bytesTaken(page, before, count) {
  await page.waitForFunction(
    ([b, n]) => window.vortelanProbe.found.keys.length >= b + n,
    [before, count],
    { timeout: 60000 },
  );
  return (await bytesSent(page)).slice(before);
}

// Fingers by their identifiers, through the browser's own touch input: a touch start carries
// every finger that is down, a touch end the one that lifts. Each finger is at the point that
// place(box, id) gives in the box of the element selected (the picture, unless told).
async function fingers(page, selector = '#screen', place = onPicture) {
  const session = await page.context().newCDPSession(page);
  const box = await page.locator(selector).boundingBox();
  const point = (id) => ({ ...place(box, id), id });
  const down = new Set();
  const dispatch = (type, ids) =>
    session.send('Input.dispatchTouchEvent', { type, touchPoints: ids.map(point) });
  return {
    down: (id) => dispatch('touchStart', [...down.add(id)]),
    up: (id) => {
      down.delete(id);
      return dispatch('touchEnd', [id]);
    },
  };
}
const onPicture = (box, id) => ({
  x: box.x + box.width * (0.3 + 0.2 * id),
  y: box.y + box.height / 2,
});
const inMiddle = (box) => ({ x: box.x + box.width / 2, y: box.y + box.height / 2 });

// The band below the picture, half way down it.
async function bandBelow(page) {
  const { canvas, stage } = await layout(page);
  assert.ok(stage.bottom - canvas.bottom > 40, 'a band below the picture');
  return (box) => ({ x: box.x + box.width / 2, y: (canvas.bottom + stage.bottom) / 2 });
}

// A key's colour, and what each colour means.
const keyColour = (page, code) =>
  page.evaluate(
    (c) =>
      getComputedStyle(document.querySelector(`#touch-keys [data-code="${c}"]`)).backgroundColor,
    code,
  );
const resting = 'rgb(85, 255, 255)';
const held = 'rgb(255, 85, 255)';

async function layout(page) {
  return page.evaluate(() => {
    const rect = (e) => {
      const r = e.getBoundingClientRect();
      const { left, top, right, bottom, width, height } = r;
      return { left, top, right, bottom, width, height };
    };
    return {
      canvas: rect(document.getElementById('screen')),
      stage: rect(document.getElementById('stage')),
      hint: rect(document.getElementById('hold-hint').firstElementChild),
      keys: [...document.querySelectorAll('#touch-keys .key')].map((k) => ({
        text: k.textContent.replace(/\s+/g, ' ').trim(),
        hidden: k.offsetParent === null,
        ...rect(k),
      })),
      viewport: { width: innerWidth, height: innerHeight },
    };
  });
}

function checkLayout(l, orientation) {
  const c = l.canvas;
  assert.ok(Math.abs(c.width / c.height - 4 / 3) < 0.01, `4:3: ${c.width}x${c.height}`);
  assert.ok(c.left >= 0 && c.top >= 0, 'the picture starts on the screen');
  assert.ok(c.right <= l.viewport.width && c.bottom <= l.viewport.height, 'and ends on it');
  assert.equal(l.keys.length, 3);
  for (const k of l.keys) {
    assert.ok(!k.hidden, `${k.text} is shown`);
    assert.ok(k.width >= 48 && k.height >= 48, `${k.text} is ${k.width}x${k.height}`);
    assert.ok(k.right <= l.viewport.width && k.bottom <= l.viewport.height, `${k.text} on screen`);
    const apart = k.left >= c.right || k.right <= c.left || k.top >= c.bottom || k.bottom <= c.top;
    assert.ok(apart, `${k.text} is clear of the picture`);
    if (orientation === 'portrait') assert.ok(k.top >= c.bottom, `${k.text} is below it`);
    else assert.ok(k.left >= c.right, `${k.text} is beside it`);
  }
  // The hint of where a finger holds Space shows, in the stage and clear of the picture.
  const h = l.hint;
  assert.ok(h.width > 0 && h.height > 0, 'the hint shows');
  assert.ok(h.left >= l.stage.left && h.right <= l.stage.right, 'the hint is in the stage');
  assert.ok(h.top >= l.stage.top && h.bottom <= l.stage.bottom, 'the hint is in the stage');
  const clear = h.left >= c.right || h.right <= c.left || h.top >= c.bottom || h.bottom <= c.top;
  assert.ok(clear, 'the hint is clear of the picture');
}

// Each key tells its meaning at the sound question and at the mode menu, whichever is up.
const labels = ['1 · DA NAVADEN', '2 · NE RAKAV', 'Esc KONEC'];

test('portrait: the buttons answer, a finger on the band below the picture smokes a puff, a second finger keeps Space down', async () => {
  const { page, errors } = await openGame(shared.browser.context, shared.server.url);
  const glyphs = await glyphsOf(page);
  await waitForText(page, glyphs, 96, 'ŽELITE ZVOK?');

  const l = await layout(page);
  checkLayout(l, 'portrait');
  assert.deepEqual(
    l.keys.map((k) => k.text),
    labels,
  );
  // The page may be zoomed; the stage alone keeps the browser's gestures out.
  const viewport = await page.getAttribute('meta[name="viewport"]', 'content');
  assert.doesNotMatch(viewport, /user-scalable|maximum-scale/);
  // Nothing of the browser's gestures over the picture and the buttons.
  const styles = await page.evaluate(() =>
    ['play', 'screen', 'touch-keys'].map((id) => {
      const s = getComputedStyle(document.getElementById(id));
      return [id, s.touchAction, s.userSelect, s.overscrollBehaviorY];
    }),
  );
  for (const [id, touchAction, userSelect] of styles) {
    assert.equal(touchAction, 'none', `${id}: touch-action`);
    assert.equal(userSelect, 'none', `${id}: user-select`);
  }
  assert.equal(
    await page.evaluate(() => getComputedStyle(document.body).overscrollBehaviorY),
    'none',
  );
  await keepShot(page, 'portrait');

  await page.tap('#touch-keys [data-code="Digit2"]');
  await waitForText(page, glyphs, 136, 'PRITISNITE PRESLEDNICO...');
  const touch = await fingers(page);
  await page.evaluate(() => {
    window.touchPrevented = [];
    window.touchesLeft = [];
    window.addEventListener('touchstart', (e) => window.touchPrevented.push(e.defaultPrevented));
    window.addEventListener('touchend', (e) => window.touchesLeft.push(e.touches.length));
  });
  await touch.down(0);
  await touch.up(0);
  await waitForText(page, glyphs, 100, 'PRITISNITE 1 ZA NAVADEN NAČIN');
  assert.deepEqual(await page.evaluate(() => window.touchPrevented), [true]);
  assert.deepEqual(
    (await layout(page)).keys.map((k) => k.text),
    labels,
    'the same labels at the menu',
  );
  await page.tap('#touch-keys [data-code="Digit1"]');
  await waitForTextAt(page, glyphs, 0, 0, 'TOČKE:           0');

  // A finger held on the black band below the picture: the gauge rises; let go: it is banked
  // as the score.
  const band = await fingers(page, '#stage', await bandBelow(page));
  await band.down(0);
  await page.waitForTimeout(1200);
  const gauge = gaugeLevel(await readScreen(page));
  await band.up(0);
  assert.ok(gauge >= 5 && gauge < 100, `the gauge rose to ${gauge}`);
  let score = 0;
  for (let i = 0; i < 100 && score === 0; ++i) {
    await page.waitForTimeout(50);
    score = Number(readText(await readScreen(page), glyphs, 64, 0, 10).trim());
  }
  assert.ok(score >= gauge && score <= gauge + 3, `score ${score} banks the gauge ${gauge}`);

  // Two fingers, the first lifted: Space stays down, and goes up with the last.
  const before = (await bytesSent(page)).length;
  await touch.down(0);
  await page.waitForTimeout(400);
  await touch.down(1);
  await page.waitForTimeout(200);
  await touch.up(0);
  assert.equal(await page.evaluate(() => window.touchesLeft.at(-1)), 1, 'the first finger lifted');
  const atLift = gaugeLevel(await readScreen(page));
  await page.waitForTimeout(600);
  const later = gaugeLevel(await readScreen(page));
  assert.ok(later > atLift, `the gauge goes on rising with one finger left (${atLift}, ${later})`);
  assert.deepEqual((await bytesSent(page)).slice(before), [0x39]);
  await touch.up(1);
  assert.deepEqual(await bytesTaken(page, before, 2), [0x39, 0xb9]);
  assert.deepEqual(errors, []);
});

test('landscape: the buttons beside the picture, which takes the whole height with the settings folded away; Esc gives the warning', async () => {
  const { page, errors } = await openGame(shared.browser.context, shared.server.url);
  await page.setViewportSize(landscape);
  const glyphs = await glyphsOf(page);
  await waitForText(page, glyphs, 96, 'ŽELITE ZVOK?');
  await page.waitForTimeout(100);
  const l = await layout(page);
  checkLayout(l, 'landscape');
  assert.ok(
    Math.abs(l.canvas.height - landscape.height) < 1,
    `the picture is ${l.canvas.height} of ${landscape.height} pixels tall`,
  );
  await keepShot(page, 'landscape');
  // The settings fold away behind their button, and unfold with it.
  assert.equal(await page.isVisible('#fullscreen'), false);
  await page.tap('#settings-toggle');
  assert.equal(await page.isVisible('#fullscreen'), true);
  assert.equal(await page.getAttribute('#settings-toggle', 'aria-expanded'), 'true');
  await page.tap('#settings-toggle');
  assert.equal(await page.isVisible('#fullscreen'), false);

  await page.tap('#touch-keys [data-code="Digit1"]');
  await waitForText(page, glyphs, 136, 'PRITISNITE PRESLEDNICO...');
  // Held, a button is one key held: a press and, when the finger lifts, a release.
  const before = (await bytesSent(page)).length;
  await page.tap('#touch-keys [data-code="Escape"]');
  await waitForText(page, glyphs, 80, 'MINISTER ZA ZDRAVSTVO OPOZARJA:');
  assert.deepEqual(await bytesTaken(page, before, 2), [0x01, 0x81]);
  assert.deepEqual(errors, []);
});

test('a key looks held while a finger is on it and never after, however it was let go', async () => {
  const { page, errors } = await openGame(shared.browser.context, shared.server.url);
  await page.setViewportSize(portrait);
  const glyphs = await glyphsOf(page);
  await waitForText(page, glyphs, 96, 'ŽELITE ZVOK?');
  assert.equal(await keyColour(page, 'Escape'), resting);
  const finger = await fingers(page, '#touch-keys [data-code="Escape"]', inMiddle);
  await finger.down(0);
  assert.equal(await keyColour(page, 'Escape'), held);
  await finger.up(0);
  assert.equal(await keyColour(page, 'Escape'), resting, 'released, it rests');
  // A tap that answers the question leaves no held look, nor a hover's, behind.
  await page.tap('#touch-keys [data-code="Digit2"]');
  await waitForText(page, glyphs, 136, 'PRITISNITE PRESLEDNICO...');
  assert.equal(await keyColour(page, 'Digit2'), resting);
  assert.deepEqual(errors, []);
});

test('under the usual autoplay rule the sound starts with the first touch, none of it lost', async () => {
  for (const page of shared.browser.context.pages()) await page.close();
  const usual = await launch({ ...phone, usualAutoplay: true });
  try {
    const { page, errors } = await openGame(usual.context, shared.server.url);
    const glyphs = await glyphsOf(page);
    await waitForText(page, glyphs, 96, 'ŽELITE ZVOK?');
    // No sound before the first press: the audio device is not even started.
    assert.notEqual(await soundState(page), 'running');
    await page.tap('#touch-keys [data-code="Digit1"]');
    await waitForText(page, glyphs, 136, 'PRITISNITE PRESLEDNICO...');
    const { segments } = await renderedReport(page);
    assert.deepEqual(
      segments.filter((s) => s.divisor !== 0 && s.energy > 0).map((s) => s.divisor),
      zoom,
    );
    assert.deepEqual(errors, []);
  } finally {
    await usual.close();
  }
});

test('fullscreen takes the picture and the buttons and asks for landscape; the screen stays lit', async () => {
  const page = await shared.browser.context.newPage();
  await page.addInitScript(() => {
    window.asked = [];
    ScreenOrientation.prototype.lock = function lock(orientation) {
      window.asked.push(`lock ${orientation}`);
      return Promise.resolve();
    };
    ScreenOrientation.prototype.unlock = () => window.asked.push('unlock');
    Object.defineProperty(Navigator.prototype, 'wakeLock', {
      value: {
        request: async (type) => {
          window.asked.push(`wake lock ${type}`);
          const sentinel = new EventTarget();
          sentinel.release = async () => window.asked.push('wake lock released');
          return sentinel;
        },
      },
    });
  });
  await page.goto(shared.server.url);
  await firstFrame(page);
  await page.tap('#fullscreen');
  await page.waitForFunction(() => document.fullscreenElement !== null);
  assert.equal(await page.evaluate(() => document.fullscreenElement.id), 'play');
  await page.waitForFunction(() => window.asked.includes('lock landscape'));
  await page.evaluate(() => document.exitFullscreen());
  await page.waitForFunction(() => window.asked.includes('unlock'));
  assert.ok((await page.evaluate(() => window.asked)).includes('wake lock screen'));
  await page.close();
});
