// One game, whatever it is compiled to: the same headless script through the wasm build under
// node and through the native headless host gives the same trace and the same screens.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { test } from 'node:test';

import { decodePng, nativeHost, webBuild } from './support.mjs';

// A whole session: sound on, two puffs in the normal mode (the second one to the death and a
// record), a new game in the other mode with its countdown, the warning and the exit; and a
// shot every 100 ms of it.
function session() {
  const keys = [
    [100, 'down 1'],
    [150, 'up 1'],
    [1600, 'down space'],
    [1700, 'up space'],
    [1800, 'down 1'],
    [1900, 'up 1'],
    [5500, 'down space'],
    [7000, 'up space'],
    [10000, 'down space'],
    [16000, 'up space'],
    [26000, 'down space'],
    [26100, 'up space'],
    [26500, 'down 2'],
    [26600, 'up 2'],
    [30000, 'down space'],
    [31000, 'up space'],
    [33000, 'down esc'],
    [33100, 'up esc'],
    [34000, 'down space'],
    [34100, 'up space'],
  ];
  const shots = Array.from({ length: 340 }, (_, i) => [
    i * 100,
    `shot s${String(i).padStart(3, '0')}`,
  ]);
  // Keys before shots at the same time, as the script lists them.
  const lines = [...keys, ...shots].sort((a, b) => a[0] - b[0]);
  return `# made by parity.test.mjs\n${lines.map(([t, c]) => `${t} ${c}`).join('\n')}\n34600 end\n`;
}

for (const language of ['sl', 'en']) {
  test(`the wasm build under node and the native host play the same session alike (${language})`, () => {
    const work = mkdtempSync(join(tmpdir(), 'vortelan-parity-'));
    try {
      const script = join(work, 'session.txt');
      writeFileSync(script, session());
      execFileSync(nativeHost(), [
        '--headless',
        script,
        '--shots',
        join(work, 'native'),
        '--trace',
        join(work, 'native.trace'),
        '--start-tick',
        '1000000',
        '--language',
        language,
      ]);
      execFileSync(process.execPath, [
        join(webBuild, 'node/vortelan_headless.js'),
        script,
        '--shots',
        join(work, 'wasm'),
        '--trace',
        join(work, 'wasm.trace'),
        '--start-tick',
        '1000000',
        '--language',
        language,
      ]);

      const trace = readFileSync(join(work, 'native.trace'), 'utf8');
      assert.match(trace, /^34000\.000 exit 0$/m, 'the session reaches the exit');
      assert.ok(trace.split('\n').length > 300, 'the session sounds its tones');
      assert.equal(readFileSync(join(work, 'wasm.trace'), 'utf8'), trace);

      let differing = [];
      const seen = new Set();
      for (let i = 0; i < 340; ++i) {
        const name = `s${String(i).padStart(3, '0')}`;
        const png = decodePng(readFileSync(join(work, 'native', `${name}.png`)));
        const wasm = new Int8Array(readFileSync(join(work, 'wasm', `${name}.screen`)));
        assert.equal(png.width * png.height, wasm.length);
        if (!png.colours.every((c, k) => c === wasm[k])) differing.push(name);
        seen.add(Buffer.from(wasm).toString('base64'));
      }
      assert.deepEqual(differing, []);
      assert.ok(seen.size > 50, `the session shows many screens (${seen.size})`);
    } finally {
      rmSync(work, { recursive: true, force: true });
    }
  });
}
