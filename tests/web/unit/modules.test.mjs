// The page's modules as one script for the single file: in their order, each in its own scope,
// and only in the plain form the page keeps to.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { inlineModules, moduleOrder } from '../../../src/host/web/modules.mjs';

const reader = (files) => (name) => {
  if (!(name in files)) throw new Error(`no ${name}`);
  return files[name];
};

const files = {
  'main.js': [
    "import { twice, name as label } from './b.js';",
    "import { name } from './a.js';",
    'const name2 = `${label}:${name}`;',
    'result.push(twice(2), name2);',
  ].join('\n'),
  'b.js': [
    'import {',
    '  name as inner,',
    "} from './a.js';",
    'const secret = 2;',
    'export const name = `b(${inner})`;',
    'export function twice(x) {',
    '  return x * secret;',
    '}',
  ].join('\n'),
  'a.js': ['const secret = 1;', "export const name = 'a' + secret;", 'export class Unused {}'].join(
    '\n',
  ),
};

test('each module once, after what it imports, each in its own scope with its names bound', () => {
  assert.deepEqual(
    moduleOrder('.', 'main.js', reader(files)).map((m) => m.name),
    ['a.js', 'b.js', 'main.js'],
  );
  const script = inlineModules('.', 'main.js', reader(files));
  const result = [];
  new Function('result', script)(result);
  assert.deepEqual(result, [4, 'b(a1):a1']);
});

test('a form that cannot be inlined, or modules that import each other, are refused', () => {
  for (const [source, message] of [
    ['export default 1;', /cannot be inlined: export default 1/],
    ["import * as all from './a.js';", /cannot be inlined: import \* as all/],
    ["import { x } from 'lib';", /cannot be inlined: import \{ x \} from 'lib'/],
    ['export { y };', /cannot be inlined: export \{ y \}/],
  ]) {
    assert.throws(
      () => inlineModules('.', 'main.js', reader({ ...files, 'main.js': source })),
      message,
    );
  }
  const cycle = {
    'main.js': "import { a } from './x.js';",
    'x.js': "import { b } from './main.js';",
  };
  assert.throws(() => moduleOrder('.', 'main.js', reader(cycle)), /main.js -> x.js -> main.js/);
});
