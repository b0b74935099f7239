// The game compiled to WebAssembly (createVortelan, from vortelan.js) and the page's side of
// its host. What the page decides about the game's keys and its clock (what holds each key,
// when each byte falls due, the clock that stands while the page is away, the time of day in
// ticks) is the same C++ as the other hosts', inside the module; the page hands it its events
// and wakes the game when they gave it something to do.

import { standReasons } from './pause.js';

const width = 320;
const height = 200;

// The bytes a key call made, as the module packs them: the first in the lowest byte.
function unpack(packed) {
  const bytes = [];
  for (let rest = packed >>> 0; rest !== 0; rest >>>= 8) bytes.push(rest & 0xff);
  return bytes;
}

function timeOfDayMs(date) {
  return (
    ((date.getHours() * 60 + date.getMinutes()) * 60 + date.getSeconds()) * 1000 +
    date.getMilliseconds()
  );
}

// What the page tells over the picture, as the module numbers it: each with a value or a name.
export const notices = {
  screenshot: 0,
  volume: 1,
  fullscreen: 2,
  pixels: 3,
  pad: 4,
  inUse: 5,
  pageKey: 6,
  defaults: 7,
};

// screen.present(rgba) shows a frame, speaker.change(ms, divisor) plays a change,
// exited(code) hears of the program's end and scoresChanged() of a game among the best.
export function createGame({
  screen,
  speaker,
  exited,
  scoresChanged = () => {},
  now = () => performance.now(),
}) {
  let module = null;
  let wake = null; // ends the game's wait early
  // Asked for before the module was there, and kept for it.
  let heldBack = false;

  // What the module calls (Module.host).
  const host = {
    wait(delayMs) {
      return new Promise((resolve) => {
        let timer = 0;
        wake = () => {
          clearTimeout(timer);
          wake = null;
          resolve();
        };
        if (delayMs >= 0) timer = setTimeout(wake, Math.max(0, Math.ceil(delayMs)));
      });
    },
    present(pointer) {
      screen.present(module.HEAPU8.subarray(pointer, pointer + width * height * 4));
    },
    speaker(timeMs, divisor) {
      speaker.change(timeMs, divisor);
    },
    exiting(code) {
      exited(code);
    },
    scores() {
      scoresChanged();
    },
  };

  const woken = (packed) => {
    const bytes = unpack(packed);
    if (bytes.length > 0 && wake) wake();
    return bytes;
  };
  const age = (eventTime) => now() - eventTime;

  return {
    host,
    get loaded() {
      return module !== null;
    },

    async load(createVortelan, wasmBinary) {
      const config = { host };
      if (wasmBinary) config.wasmBinary = wasmBinary;
      module = await createVortelan(config);
      if (heldBack) module._vortelan_hold_keys();
    },

    // One run of the program, from its start to its end: resolves with its exit code.
    run(language, date = new Date()) {
      speaker.newRun();
      const args = [timeOfDayMs(date), language];
      return module.ccall('vortelan_run', 'number', ['number', 'string'], args, { async: true });
    },

    // The game's keys, each taken hold of by a control of a device (see the module's
    // vortelan_key_down) at an event's time on the page's clock. Each gives the key bytes it
    // made.
    keyDown(device, control, key, repeat, eventTime) {
      if (!module) return [];
      return woken(module._vortelan_key_down(device, control, key, repeat ? 1 : 0, age(eventTime)));
    },
    keyUp(device, control, eventTime) {
      if (!module) return [];
      return woken(module._vortelan_key_up(device, control, age(eventTime)));
    },
    deviceGone(device) {
      return module ? woken(module._vortelan_device_gone(device)) : [];
    },
    letGo() {
      return module ? woken(module._vortelan_let_go()) : [];
    },
    // How many key bytes are on their way to the game.
    keysWaiting() {
      return module ? module._vortelan_keys_waiting() : 0;
    },
    isDown(key) {
      return module ? module._vortelan_key_is_down(key) !== 0 : false;
    },

    // The keys wait while the sound starts, and then go, keeping their spacing.
    holdKeys() {
      heldBack = true;
      module?._vortelan_hold_keys();
    },
    letKeysThrough() {
      heldBack = false;
      if (!module) return;
      module._vortelan_let_keys_through();
      wake?.();
    },

    // A reason for the game to stand still holds, or not (see the module's vortelan_stand):
    // gives whether that changed whether the game stands. Nothing stands before the module is
    // there. The game wakes to go on, or to show or take away the pause's word.
    stand(reason, holds) {
      if (!module) return false;
      const changed = module._vortelan_stand(reason, holds ? 1 : 0) !== 0;
      if (reason === standReasons.paused || (changed && !this.standing())) wake?.();
      return changed;
    },
    standing() {
      return module ? module._vortelan_standing() !== 0 : false;
    },
    paused() {
      return module ? module._vortelan_paused() !== 0 : false;
    },

    // A notice over the picture for a while (see notices), shown at once.
    notice(kind, value = 0, name = '') {
      if (!module) return;
      module.ccall('vortelan_notice', null, ['number', 'number', 'string'], [kind, value, name]);
      wake?.();
    },

    // The best scores in the page's storage: loaded once, before the first run, and then
    // { kept, normal, cancer }, each mode's [{ score, day: 'YEAR-MONTH-DAY' }], the best first.
    loadScores() {
      module?._vortelan_load_scores();
    },
    scores() {
      const day = (n) =>
        `${String(Math.floor(n / 10000)).padStart(4, '0')}-` +
        `${String(Math.floor(n / 100) % 100).padStart(2, '0')}-${String(n % 100).padStart(2, '0')}`;
      const of = (mode) =>
        Array.from({ length: module ? module._vortelan_scores_count(mode) : 0 }, (_, i) => ({
          score: module._vortelan_score(mode, i),
          day: day(module._vortelan_score_day(mode, i)),
        }));
      return {
        kept: module ? module._vortelan_scores_kept() !== 0 : false,
        normal: of(0),
        cancer: of(1),
      };
    },

    // The page's names of the game's keys: KeyboardEvent.code to key, and the Standard
    // Gamepad's buttons that hold one, as [button, key].
    keyCodes() {
      const codes = new Map();
      for (let key = 0; ; ++key) {
        const name = module._vortelan_key_code(key);
        if (name === 0) return codes;
        codes.set(module.UTF8ToString(name), key);
      }
    },
    padKeys() {
      const buttons = [];
      const standardButtons = 17;
      for (let button = 0; button < standardButtons; ++button) {
        const key = module._vortelan_pad_key(button);
        if (key >= 0) buttons.push([button, key]);
      }
      return buttons;
    },

    // The game's screen as it is, without what the page shows over it: 320x200 RGBA, or null
    // when no run is on.
    gameScreen() {
      const pointer = module ? module._vortelan_game_screen() : 0;
      return pointer ? module.HEAPU8.slice(pointer, pointer + width * height * 4) : null;
    },

    // The game's font, 8 bytes a character.
    glyphs() {
      const pointer = module._vortelan_glyph_table();
      return Array.from(module.HEAPU8.subarray(pointer, pointer + 256 * 8));
    },
  };
}
