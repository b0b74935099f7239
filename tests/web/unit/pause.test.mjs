// The speaker is silent while the module says the game stands, and sounds again when it goes on.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { createPause } from '../../../src/host/web/page/pause.js';

test('the speaker follows the standstill the module keeps, and only when it changes', () => {
  const calls = [];
  let standing = false;
  const game = {
    stand(reason, holds) {
      calls.push(`stand ${reason} ${holds}`);
      const changed = holds !== standing;
      standing = holds;
      return changed;
    },
    standing: () => standing,
  };
  const pause = createPause({
    game,
    speaker: { suspend: () => calls.push('suspend'), resume: () => calls.push('resume') },
  });
  pause.set('away', false);
  pause.set('away', true);
  pause.set('away', true);
  assert.ok(pause.standing);
  pause.set('away', false);
  assert.deepEqual(calls, [
    'stand 0 false',
    'stand 0 true',
    'suspend',
    'stand 0 true',
    'stand 0 false',
    'resume',
  ]);
  assert.ok(!pause.standing);
});
