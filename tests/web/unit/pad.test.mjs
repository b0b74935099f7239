// Pads polled once a frame: a button's edges, a pad that goes, the standard mapping only.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { padChanges } from '../../../src/host/web/page/pad.js';

const padKeys = [
  [0, 0],
  [7, 0],
  [2, 2],
];
const pad = (index, pressed, mapping = 'standard') => ({
  index,
  connected: true,
  mapping,
  buttons: Array.from({ length: 17 }, (_, b) => ({
    pressed: pressed.includes(b),
    value: pressed.includes(b) ? 1 : 0,
  })),
});

test('a button goes down once while held and up once let go; a pad that goes lets go of all it held', () => {
  const held = new Map();
  const poll = (pads, mayPress = true) => padChanges(pads, padKeys, held, mayPress);
  assert.deepEqual(poll([pad(0, [0, 2]), null]).changes, [
    { down: [0, 0, 0] },
    { down: [0, 2, 2] },
  ]);
  assert.deepEqual(poll([pad(0, [0, 2])]).changes, []);
  assert.deepEqual(poll([pad(0, [2])]).changes, [{ up: [0, 0] }]);
  // Half pressed is pressed; a button the pad lacks is never down.
  const trigger = pad(0, [2]);
  trigger.buttons[7] = { pressed: false, value: 0.5 };
  assert.deepEqual(poll([trigger, pad(1, [99])]).changes, [{ down: [0, 7, 0] }]);
  assert.deepEqual(poll([pad(1, [])]), { changes: [{ gone: 0 }], connected: true });
  assert.deepEqual(poll([]), { changes: [], connected: false });
});

test('while the page is hidden no button goes down; a pad of another mapping is not a pad', () => {
  const held = new Map();
  assert.deepEqual(padChanges([pad(0, [0])], padKeys, held, false).changes, []);
  assert.deepEqual(padChanges([pad(0, [0])], padKeys, held, true).changes, [{ down: [0, 0, 0] }]);
  assert.deepEqual(padChanges([pad(3, [0], '')], padKeys, new Map(), true), {
    changes: [],
    connected: false,
  });
});
