// The first press starts the sound, and the keys wait for it: until it runs, or a quarter second.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { createKeys } from '../../../src/host/web/page/keys.js';

function setUp() {
  const calls = [];
  let startSound;
  let timeUp;
  const speaker = {
    running: false,
    waitsForStart: () => !speaker.running,
    unlock: () => calls.push('unlock'),
    started: () => new Promise((resolve) => (startSound = resolve)),
  };
  const game = {
    holdKeys: () => calls.push('hold'),
    letKeysThrough: () => calls.push('let through'),
    keyDown: (...args) => calls.push(['down', ...args]),
  };
  const wait = (ms) => {
    calls.push(`wait ${ms}`);
    return new Promise((resolve) => (timeUp = resolve));
  };
  const keys = createKeys({ game, speaker, wait });
  return { keys, calls, speaker, start: () => startSound(), timeUp: () => timeUp() };
}

const settle = () => new Promise((resolve) => setImmediate(resolve));

test('the first press holds the keys until the sound runs; presses meanwhile only ask again', async () => {
  const { keys, calls, speaker, start } = setUp();
  keys.down(-1, 0, 0, false, 5);
  keys.down(-2, 1, 0, false, 6);
  assert.deepEqual(calls, [
    'unlock',
    'hold',
    'wait 250',
    ['down', -1, 0, 0, false, 5],
    'unlock',
    ['down', -2, 1, 0, false, 6],
  ]);
  speaker.running = true;
  start();
  await settle();
  assert.equal(calls.at(-1), 'let through');
  calls.length = 0;
  keys.down(-1, 0, 0, true, 7);
  assert.deepEqual(calls, [['down', -1, 0, 0, true, 7]], 'a running sound holds nothing');
});

test('a sound that will not start holds the keys a quarter second at most', async () => {
  const { keys, calls, timeUp } = setUp();
  keys.startSound();
  timeUp();
  await settle();
  assert.deepEqual(calls, ['unlock', 'hold', 'wait 250', 'let through']);
  keys.startSound();
  assert.deepEqual(calls.slice(4), ['unlock', 'hold', 'wait 250'], 'and asks again at the next');
});
