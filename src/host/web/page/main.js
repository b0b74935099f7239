// The page: the game compiled to WebAssembly with the page's screen, speaker and inputs around
// it, put together once the page's elements are there.

import { bindControls, showPaused } from './controls.js';
import { createDisplay } from './display.js';
import { createGame, notices } from './game.js';
import { listenToKeyboard } from './input.js';
import { bindKeyChoice } from './key_choice.js';
import { createKeys } from './keys.js';
import { listenToPads } from './pad.js';
import { createPause } from './pause.js';
import { showScores } from './scores.js';
import { createScreen } from './screen.js';
import { readOptions, readSettings } from './settings.js';
import { createSpeaker, decodeBase64 } from './speaker.js';
import { openStorage } from './storage.js';
import { chooseLanguage, texts } from './texts.js';
import { listenToTouch } from './touch.js';

const byId = (id) => document.getElementById(id);
const warn = (text) => console.warn(text);

const storage = openStorage(() => window.localStorage);
const stored = readSettings(storage, warn);
const options = readOptions(location.search, warn);

const language = chooseLanguage(stored.language, navigator.languages ?? [navigator.language]);
// The page shows its words in this language from its first paint (first_paint.js).
const words = texts[language];

const message = byId('message');
const messageText = byId('message-text');
const again = byId('again');
messageText.textContent = words.loading;
function say(text, withButton) {
  messageText.textContent = text;
  again.hidden = !withButton;
  message.hidden = false;
  if (withButton) again.focus();
}

let playing = false;
const display = createDisplay({ window, play: byId('play'), playing: () => playing });
const screen = createScreen({ window, canvas: byId('screen'), stage: byId('stage') });
const speaker = createSpeaker({
  window,
  sources: {
    synth: window.VORTELAN_SYNTH_WASM,
    worklet: window.VORTELAN_SPEAKER_WORKLET,
    Voice: window.SpeakerVoice,
  },
  options: { ...options, marginMs: options.margin, volume: stored.volume },
});
const game = createGame({
  screen,
  speaker,
  exited(code) {
    playing = false;
    display.mayDim();
    say(code === 0 ? words.end : words.endCode(code), true);
  },
  scoresChanged: () => showScores(byId('scores'), game.scores(), words),
});
const keys = createKeys({ game, speaker });
const pause = createPause({ game, speaker });
let pauseWhenHidden = stored.pauseHidden;
const away = () => pause.set('away', pauseWhenHidden && document.visibilityState === 'hidden');

// What the tests look at.
window.vortelan = Object.freeze({ language, game, speaker, pause });

const square = options.pixels ?? stored.square;
screen.setSquare(square);
bindControls({
  elements: {
    controls: byId('controls'),
    toggle: byId('settings-toggle'),
    fullscreen: byId('fullscreen'),
    screenshot: byId('screenshot'),
    pause: byId('pause'),
    volume: byId('volume'),
    square: byId('square'),
    pauseHidden: byId('pause-hidden'),
    language: byId('language'),
  },
  settings: { ...stored, square, language },
  storage,
  actions: {
    fullscreen: () => display.toggleFullscreen(),
    screenshot: () => game.notice(notices.screenshot, 0, screen.save(game.gameScreen())),
    pause: () => togglePause(),
    volume(percent) {
      speaker.setVolume(percent);
      game.notice(notices.volume, percent);
    },
    square(on) {
      screen.setSquare(on);
      game.notice(notices.pixels, on ? 1 : 0);
    },
    pauseHidden(on) {
      pauseWhenHidden = on;
      away();
    },
    language: () => location.reload(),
  },
});

// The player's pause, during a run: the keys are let go as the game stops, and the same key,
// button or pad's Start goes on.
function setPaused(paused) {
  if (paused) {
    letGo();
    pads.letGo();
  }
  pause.set('paused', paused);
  showPaused(byId('pause'), pause.paused);
}
function togglePause() {
  if (playing) setPaused(!pause.paused);
}
document.addEventListener('fullscreenchange', () =>
  game.notice(notices.fullscreen, document.fullscreenElement ? 1 : 0),
);

async function run() {
  message.hidden = true;
  // A new run starts unpaused.
  setPaused(false);
  // A new run holds nothing: a pad's button still down presses again.
  pads.letGo();
  byId('screen').focus();
  playing = true;
  display.keepLit();
  try {
    await game.run(language);
  } catch (error) {
    playing = false;
    display.mayDim();
    say(words.failed(error), true);
  }
}
again.addEventListener('click', () => {
  again.blur();
  run();
});

// The inputs listen from the start; the names of the game's keys come with the module. The
// keyboard plays by the player's choice of keys, the buttons on the screen by the game's own.
const keyCodes = new Map();
const keyboardCodes = new Map();
const padKeys = [];
// Before the keyboard's listener, so that a key it takes never plays.
const keyChoice = bindKeyChoice({
  window,
  elements: {
    buttons: [...document.querySelectorAll('#key-choice [data-key]')],
    defaults: byId('default-keys'),
  },
  keyboard: keyboardCodes,
  chosen: stored.keys,
  storage,
  tell: (what, name) => game.notice(notices[what], 0, name),
});
const touch = listenToTouch({
  window,
  elements: { play: byId('play'), stage: byId('stage'), touchKeys: byId('touch-keys') },
  keys,
  keyCodes,
});
const pads = listenToPads({
  window,
  keys,
  padKeys,
  legend: byId('pad-legend'),
  actions: {
    pause: () => togglePause(),
    connected: (there) => game.notice(notices.pad, there ? 1 : 0),
  },
});
function letGo() {
  keys.letGo();
  touch.letGo();
}
listenToKeyboard(window, {
  keys,
  keyCodes: keyboardCodes,
  actions: { fullscreen: () => display.toggleFullscreen(), pause: () => togglePause() },
  letGo,
});
window.addEventListener('pointerdown', () => keys.startSound());
window.addEventListener('pointerup', () => keys.startSound());
document.addEventListener('visibilitychange', () => {
  if (document.visibilityState === 'hidden') {
    letGo();
    pads.letGo();
    away();
    display.mayDim();
  } else {
    away();
    display.keepLit();
  }
});

// The game starts at once; the speaker with the first key press or click (keys.js), and
// changes of the speaker before the sound is ready wait for it.
const wasm = window.VORTELAN_WASM;
game
  .load(window.createVortelan, wasm && decodeBase64(wasm))
  .then(() => {
    for (const [code, key] of game.keyCodes()) keyCodes.set(code, key);
    keyChoice.ready(keyCodes);
    padKeys.push(...game.padKeys());
    game.loadScores();
    showScores(byId('scores'), game.scores(), words);
    // A page hidden from the start stands still from the start.
    away();
    run();
  })
  .catch((error) => say(words.notLoaded(error), false));

// Served from a web server, the site stores itself for playing offline (a page opened from
// disk cannot, and needs not).
if ('serviceWorker' in navigator && /^https?:$/.test(location.protocol)) {
  window.addEventListener('load', () => {
    navigator.serviceWorker.register('service_worker.js').catch((error) => {
      console.warn('no offline copy:', error);
    });
  });
}
