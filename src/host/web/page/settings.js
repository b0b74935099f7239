// What the page keeps between visits (its local storage) and what its address may ask for
// (?name=value), each read in one place. A value that is not one of its own, damaged or
// hostile, gives the default and one warning on the console; it never breaks the page, and a
// stored one is left as it is until the player changes the setting.

import { pageKeys, readKeyChoice } from './keymap.js';

// The kinds of value, each with what it takes, as the warnings say it.
const kinds = {
  whole: (least, most) => ({
    takes: `a whole number from ${least} to ${most}`,
    read: (text) => {
      if (!/^\d{1,9}$/.test(text)) return undefined;
      const value = Number(text);
      return value >= least && value <= most ? value : undefined;
    },
  }),
  number: (least, most) => ({
    takes: `a number from ${least} to ${most}`,
    read: (text) => {
      if (!/^\d{1,9}(\.\d{1,9})?$/.test(text)) return undefined;
      const value = Number(text);
      return value >= least && value <= most ? value : undefined;
    },
  }),
  // Named values: text to value.
  oneOf: (values) => ({
    takes: Object.keys(values).join(' or '),
    read: (text) => (Object.hasOwn(values, text) ? values[text] : undefined),
  }),
};
const flag = kinds.oneOf({ true: true, false: false });
const keyChoice = {
  takes:
    "four keys' codes by the game's keys, joined by commas, none twice and none of the " +
    `page's own (${[...pageKeys].join(', ')})`,
  read: readKeyChoice,
};

// The settings the page stores, under vortelan.NAME, written as String(value).
export const storedSettings = {
  volume: { kind: kinds.whole(0, 100), fallback: 70 },
  square: { kind: flag, fallback: false },
  pauseHidden: { kind: flag, fallback: true },
  // None: the browser's languages choose.
  language: { kind: kinds.oneOf({ sl: 'sl', en: 'en' }), fallback: null },
  // The keyboard's keys for Space, Esc, 1 and 2 (keymap.js); none: those keys themselves.
  keys: { kind: keyChoice, fallback: null },
};

// The page's options in its address. Unset, each is its fallback (pixels: the stored setting).
export const pageOptions = {
  pixels: { kind: kinds.oneOf({ square: true, '4:3': false }), fallback: null },
  audio: { kind: kinds.oneOf({ worklet: 'worklet', script: 'script' }), fallback: 'worklet' },
  filter: { kind: kinds.oneOf({ on: true, off: false }), fallback: true },
  // ms between a speaker change's arrival on the audio thread and its sound; null: the device's.
  margin: { kind: kinds.number(0, 1000), fallback: null },
};

// A value from outside as a warning may show it: quoted, its unprintable characters escaped,
// and cut short when long.
export function quote(text) {
  const longest = 40;
  const cut = [...text];
  const shown = cut.length > longest ? `${cut.slice(0, longest).join('')}…` : text;
  const escaped = shown.replace(/[\\"\p{C}\p{Zl}\p{Zp}]/gu, (c) =>
    c === '\\' || c === '"' ? `\\${c}` : `\\u{${c.codePointAt(0).toString(16)}}`,
  );
  return `"${escaped}"`;
}

function readOne(setting, text, complain) {
  const value = setting.kind.read(text);
  if (value !== undefined) return value;
  complain(setting.kind.takes);
  return setting.fallback;
}

// The stored settings, from storage.get(name): a string, or null for none.
export function readSettings(storage, warn) {
  const values = {};
  for (const [name, setting] of Object.entries(storedSettings)) {
    const text = storage.get(name);
    values[name] =
      text === null
        ? setting.fallback
        : readOne(setting, text, (takes) =>
            warn(
              `vortelan: the stored setting ${name} is ${quote(text)}, but ${name} takes ` +
                `${takes}; the default holds, and the stored value is left as it is`,
            ),
          );
  }
  return values;
}

// The options from the address's query (location.search).
export function readOptions(search, warn) {
  const params = new URLSearchParams(search);
  const values = {};
  for (const [name, option] of Object.entries(pageOptions)) {
    const given = [...new Set(params.getAll(name))];
    if (given.length === 0) {
      values[name] = option.fallback;
    } else if (given.length > 1) {
      warn(
        `vortelan: the page's address gives ${name} more than once ` +
          `(${given.map(quote).join(', ')}); the default holds`,
      );
      values[name] = option.fallback;
    } else {
      values[name] = readOne(option, given[0], (takes) =>
        warn(
          `vortelan: the page's address gives ${name}=${quote(given[0])}, but ${name} takes ` +
            `${takes}; the default holds`,
        ),
      );
    }
  }
  return values;
}
