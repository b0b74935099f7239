// The keyboard's keys for the game's four (Space, Esc, 1, 2), chosen by the player: each a
// KeyboardEvent.code, by the game key's number. The game sees its own keys whatever plays
// them, so its scan codes, and so its recordings, stay the same. The buttons on the screen and
// the pads keep theirs.

// The page's own keys, which no game key may take: full screen, the pause, and Tab, which
// moves between the page's controls.
export const pageKeys = new Set(['F11', 'KeyP', 'Pause', 'Tab']);

// A code that names a key: letters and digits, as KeyboardEvent.code has them.
const codeForm = /^[A-Za-z][A-Za-z0-9]{0,31}$/;

// The stored choice as its text gives it (codes by game key, joined by commas), or undefined
// when the text is none: four codes, each a key's, none twice and none the page's.
export function readKeyChoice(text) {
  const codes = text.split(',');
  if (codes.length !== 4 || new Set(codes).size !== 4) return undefined;
  return codes.every((c) => codeForm.test(c) && !pageKeys.has(c)) ? codes : undefined;
}

// The map from code to game key that the keyboard plays by: the chosen codes, or the
// defaults (code to key, as the module names them).
export function keyboardMap(defaults, chosen) {
  if (!chosen) return new Map(defaults);
  return new Map(chosen.map((code, key) => [code, key]));
}

// The codes by game key of a map.
export const codesOf = (map) =>
  [...map].sort((a, b) => a[1] - b[1]).map(([code]) => code);

// The game key taking the code: the new codes, or why not (pageKey, inUse).
export function chooseKey(codes, key, code) {
  if (pageKeys.has(code)) return { refused: 'pageKey' };
  const holder = codes.indexOf(code);
  if (holder >= 0 && holder !== key) return { refused: 'inUse' };
  return { codes: codes.map((c, k) => (k === key ? code : c)) };
}

// A key's name as the keyboard's caps say it, in capitals: KeyQ is Q, Digit1 is 1, ArrowLeft is
// ARROWLEFT.
export const keyName = (code) => code.replace(/^(Key|Digit)(?=.)/, '').toUpperCase();
