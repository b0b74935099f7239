// The page's side of the web host: the canvas, the keyboard, the speaker and the controls,
// around the game compiled to WebAssembly (createVortelan, from vortelan.js).
'use strict';

(() => {
  const width = 320;
  const height = 200;
  // Keys by position, as scan-code set 1 has them; the keypad's digits are other keys.
  const scanCodes = { Space: 0x39, Escape: 0x01, Digit1: 0x02, Digit2: 0x03 };
  const breakBit = 0x80;
  const ticksPerDay = 1573040;

  // The page's own words, in the languages of the game's texts.
  const texts = {
    sl: {
      screen: 'Zaslon igre',
      loading: 'Nalaganje …',
      again: 'Začni znova',
      fullscreen: 'Celoten zaslon',
      fullscreenTitle: 'Celoten zaslon (F11)',
      screenshot: 'Posnetek zaslona',
      screenshotTitle: 'Shrani zaslon kot sliko PNG',
      volume: 'Glasnost',
      square: 'Kvadratne slikovne točke',
      pauseHidden: 'Premor, ko stran ni vidna',
      language: 'Jezik',
      keys: 'Tipke: presledek, Esc, 1, 2',
      touchHint: 'Držite prst na sliki za presledek',
      touchKeys: 'Tipke na zaslonu',
      key1: '1 · DA',
      key2: '2 · NE',
      keyEscape: 'Esc',
      padLegend:
        'Igralna ploščica: spodnji gumb ali desni sprožilec = presledek · levi gumb ali ◀ = 1 · ' +
        'zgornji gumb ali ▶ = 2 · desni gumb ali Nazaj = Esc',
      end: 'Konec programa.',
      endCode: (code) => `Konec programa (koda ${code}).`,
      failed: (error) => `Napaka v igri: ${error}`,
      notLoaded: (error) => `Igre ni bilo mogoče naložiti: ${error}`,
    },
    en: {
      screen: 'Game screen',
      loading: 'Loading …',
      again: 'Start again',
      fullscreen: 'Full screen',
      fullscreenTitle: 'Full screen (F11)',
      screenshot: 'Screenshot',
      screenshotTitle: 'Save the screen as a PNG picture',
      volume: 'Volume',
      square: 'Square pixels',
      pauseHidden: 'Pause while the page is hidden',
      language: 'Language',
      keys: 'Keys: Space, Esc, 1, 2',
      touchHint: 'Hold a finger on the picture for Space',
      touchKeys: 'Keys on the screen',
      key1: '1 · YES',
      key2: '2 · NO',
      keyEscape: 'Esc',
      padLegend:
        'Gamepad: bottom button or right trigger = Space · left button or ◀ = 1 · ' +
        'top button or ▶ = 2 · right button or Back = Esc',
      end: 'End of the program.',
      endCode: (code) => `End of the program (code ${code}).`,
      failed: (error) => `The game failed: ${error}`,
      notLoaded: (error) => `The game could not be loaded: ${error}`,
    },
  };

  const params = new URLSearchParams(location.search);
  const byId = (id) => document.getElementById(id);
  const stage = byId('stage');
  const canvas = byId('screen');
  const message = byId('message');
  const messageText = byId('message-text');
  const again = byId('again');
  const volume = byId('volume');
  const square = byId('square');
  const pauseHidden = byId('pause-hidden');
  const languageChoice = byId('language');
  const play = byId('play');
  const touchKeys = byId('touch-keys');
  const padLegend = byId('pad-legend');
  const screen2d = canvas.getContext('2d', { alpha: false });
  const image = screen2d.createImageData(width, height);

  const settings = {
    get(name, fallback) {
      try {
        return localStorage.getItem(`vortelan.${name}`) ?? fallback;
      } catch {
        return fallback; // storage may be off for pages opened from disk
      }
    },
    set(name, value) {
      try {
        localStorage.setItem(`vortelan.${name}`, String(value));
      } catch {
        // the setting holds for this visit only
      }
    },
  };

  // The language: the one chosen on the page before, or the first of the browser's that the
  // game speaks; English for a browser that asks for neither.
  function chooseLanguage() {
    const stored = settings.get('language', null);
    if (stored in texts) return stored;
    for (const tag of navigator.languages ?? [navigator.language]) {
      const code = String(tag).toLowerCase().split('-')[0];
      if (code in texts) return code;
    }
    return 'en';
  }
  const language = chooseLanguage();
  const words = texts[language];
  document.documentElement.lang = language;
  languageChoice.value = language;
  for (const element of document.querySelectorAll('[data-text]')) {
    element.textContent = words[element.dataset.text];
  }
  for (const element of document.querySelectorAll('[data-title]')) {
    element.title = words[element.dataset.title];
  }
  for (const element of document.querySelectorAll('[data-label]')) {
    element.setAttribute('aria-label', words[element.dataset.label]);
  }
  messageText.textContent = words.loading;

  // What the measuring scripts and the tests read.
  const stats = { firstFrame: null, presents: 0, runStart: null, keys: [], tones: [] };

  const decodeBase64 = (text) => Uint8Array.from(atob(text), (c) => c.charCodeAt(0));

  // ---- The speaker -------------------------------------------------------------------------

  const audio = {
    context: null,
    gain: null,
    analyser: null,
    port: null, // the worklet's, or null with the main-thread fallback
    voice: null, // the fallback's synthesiser
    run: 0,
    early: [], // changes made before the speaker was ready
    off: false, // no sound to be had: changes are dropped
    reports: new Map(),
    nextReport: 1,

    async prepare() {
      const Context = window.AudioContext || window.webkitAudioContext;
      if (!Context) throw new Error('this browser has no Web Audio');
      const context = new Context({ latencyHint: 'interactive', sampleRate: 48000 });
      this.context = context;
      this.gain = context.createGain();
      this.analyser = context.createAnalyser();
      this.analyser.fftSize = 2048;
      this.gain.connect(this.analyser);
      this.analyser.connect(context.destination);
      this.setVolume(Number(volume.value));

      const synth = decodeBase64(window.VORTELAN_SYNTH_WASM);
      // Rendering moves on in bursts of one device buffer (about baseLatency), and a change may
      // arrive anywhere in one: its margin covers a burst and the audio thread's jitter.
      const burstMs = (context.baseLatency || 0.01) * 1000;
      const marginMs = params.has('margin')
        ? Number(params.get('margin'))
        : Math.max(8, burstMs + 3);
      const options = { synth, filter: params.get('filter') !== 'off', marginMs };
      let node = null;
      if (context.audioWorklet && params.get('audio') !== 'script') {
        try {
          node = await this.worklet(context, options);
        } catch (error) {
          console.warn('the speaker plays on the main thread:', error);
        }
      }
      if (node === null) {
        this.voice = new window.SpeakerVoice(await WebAssembly.compile(synth), options);
        node = context.createScriptProcessor(1024, 0, 1);
        node.onaudioprocess = (event) => {
          const frame = Math.round(event.playbackTime * context.sampleRate);
          this.voice.render(event.outputBuffer.getChannelData(0), frame);
        };
      }
      node.connect(this.gain);
      for (const change of this.early.splice(0)) this.send(change);
    },

    // The worklet comes from its own source as a data: URL, which a page opened from disk may
    // load too (a blob: URL of the null origin it has there may not).
    async worklet(context, options) {
      const source = window.VORTELAN_SPEAKER_WORKLET;
      const bytes = new TextEncoder().encode(source);
      let binary = '';
      for (let i = 0; i < bytes.length; i += 0x8000) {
        binary += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
      }
      await context.audioWorklet.addModule(`data:text/javascript;base64,${btoa(binary)}`);
      const node = new AudioWorkletNode(context, 'vortelan-speaker', {
        numberOfInputs: 0,
        numberOfOutputs: 1,
        outputChannelCount: [1],
        processorOptions: options,
      });
      this.port = node.port;
      this.port.onmessage = ({ data }) => {
        const resolve = this.reports.get(data.id);
        this.reports.delete(data.id);
        if (resolve) resolve(data.report);
      };
      return node;
    },

    // Browsers start sound only after a key press or a click on the page.
    running() {
      if (!this.context) return Promise.resolve();
      if (this.context.state === 'running') return Promise.resolve();
      return this.context.resume().catch(() => {});
    },

    // Resolves once the sound runs, whichever press it was that started it.
    started() {
      const context = this.context;
      if (!context || context.state === 'running') return Promise.resolve();
      return new Promise((resolve) => {
        const check = () => {
          if (context.state !== 'running') return;
          context.removeEventListener('statechange', check);
          resolve();
        };
        context.addEventListener('statechange', check);
      });
    },

    change(timeMs, divisor) {
      if (this.off) return;
      const change = { type: 'change', run: this.run, t: timeMs, divisor };
      if (this.port || this.voice) this.send(change);
      else this.early.push(change);
    },

    send(change) {
      if (this.port) this.port.postMessage(change);
      else this.voice.change(change.run, change.t, change.divisor);
    },

    setVolume(percent) {
      // The ear hears loudness roughly as the square of the amplitude's fraction.
      if (this.gain) this.gain.gain.value = (percent / 100) ** 2;
    },

    // What the synthesiser rendered, with the audio clock's place against the page's clock.
    report() {
      const stamp = this.context ? this.context.getOutputTimestamp() : null;
      const clock = stamp && {
        contextTime: stamp.contextTime,
        performanceTime: stamp.performanceTime,
        outputLatency: this.context.outputLatency || 0,
        baseLatency: this.context.baseLatency || 0,
        state: this.context.state,
      };
      if (this.voice) return Promise.resolve({ ...this.voice.report(), clock });
      if (!this.port) return Promise.resolve(null);
      const id = this.nextReport++;
      return new Promise((resolve) => {
        this.reports.set(id, (report) => resolve({ ...report, clock }));
        this.port.postMessage({ type: 'report', id });
      });
    },
  };

  // ---- The keys: keyboard, touch, the buttons on the screen, gamepads ------------------------

  // Key bytes in order, each due at the page's time of its key event.
  const keys = [];
  // What holds each key down now: 'keyboard', a finger, a button on the screen, a pad's button.
  // A key goes down when its first holder takes it and up when its last lets go.
  const holders = new Map(Object.keys(scanCodes).map((code) => [code, new Set()]));
  let wake = null; // ends the game's wait early
  let gate = null; // holds key bytes back until the sound has started

  function send(byte, eventTime, notBefore = -Infinity) {
    const due = Math.max(eventTime, notBefore, keys.length ? keys.at(-1).due : -Infinity);
    keys.push({ byte, due });
    stats.keys.push({
      byte,
      eventTime,
      handled: performance.now(),
      taken: null,
      presented: null,
      painted: null,
    });
    if (stats.keys.length > 400) stats.keys.splice(0, 200);
    if (wake && !gate) wake();
  }

  // A tap on the screen may be over within a millisecond, or reach the page at once with its
  // release when the sound starts: held this long at least, its press is seen by the game.
  const shortestTapMs = 20;
  const madeAt = new Map(); // each key's last make code's due time

  function press(code, holder, time) {
    const set = holders.get(code);
    // The keyboard's repeat sends the make code again, as a PC's keyboard does; the other
    // holders only go down once.
    if (set.has(holder) && holder !== 'keyboard') return;
    const first = set.size === 0;
    set.add(holder);
    if (first || holder === 'keyboard') {
      send(scanCodes[code], time);
      madeAt.set(code, keys.at(-1).due);
    }
  }

  function release(code, holder, time) {
    const set = holders.get(code);
    if (!set.delete(holder)) return;
    if (set.size > 0) return;
    const notBefore = holder === 'keyboard' ? -Infinity : madeAt.get(code) + shortestTapMs;
    send(scanCodes[code] | breakBit, time, notBefore);
  }

  function releaseAll() {
    const now = performance.now();
    for (const [code, set] of holders) {
      if (set.size === 0) continue;
      set.clear();
      send(scanCodes[code] | breakBit, now);
    }
    for (const button of touchKeys.querySelectorAll('.key')) button.classList.remove('down');
  }

  function startSound() {
    if (!audio.context || audio.context.state === 'running') return;
    // Asked again at each press: a touch allows sound only once the finger lifts.
    audio.running();
    if (gate) return;
    // The first key press starts the sound; the game gets it once the sound runs, so that its
    // first tones are not lost while the audio device starts (a quarter second at most).
    const since = performance.now();
    gate = Promise.race([audio.started(), new Promise((r) => setTimeout(r, 250))]).then(() => {
      // The held bytes keep their spacing, moved on by the time they were held.
      const shift = performance.now() - since;
      for (const key of keys) key.due += shift;
      gate = null;
      if (wake) wake();
    });
  }

  window.addEventListener(
    'keydown',
    (event) => {
      if (event.code === 'F11' || (event.altKey && event.code === 'Enter')) {
        event.preventDefault();
        toggleFullscreen();
        return;
      }
      if (scanCodes[event.code] === undefined) return;
      // Space would scroll the page or press a focused button; the game has it instead.
      event.preventDefault();
      startSound();
      press(event.code, 'keyboard', event.timeStamp);
    },
    true,
  );
  window.addEventListener(
    'keyup',
    (event) => {
      if (scanCodes[event.code] === undefined) return;
      event.preventDefault();
      release(event.code, 'keyboard', event.timeStamp);
    },
    true,
  );
  // A key let go while another window had the focus never sends its keyup here.
  window.addEventListener('blur', releaseAll);
  window.addEventListener('pointerdown', () => startSound());
  window.addEventListener('pointerup', () => startSound());

  // A finger anywhere on the picture is Space, each finger by its identifier, so that Space
  // stays down until the last one lifts.
  function showTouchKeys() {
    if (!touchKeys.hidden) return;
    touchKeys.hidden = false;
    byId('keys').textContent = words.touchHint;
  }
  const touchHolder = (touch) => `touch ${touch.identifier}`;
  canvas.addEventListener(
    'touchstart',
    (event) => {
      // No mouse events after it, no long-press menu, no zoom.
      event.preventDefault();
      startSound();
      for (const touch of event.changedTouches) press('Space', touchHolder(touch), event.timeStamp);
    },
    { passive: false },
  );
  for (const type of ['touchend', 'touchcancel']) {
    canvas.addEventListener(
      type,
      (event) => {
        event.preventDefault();
        startSound();
        for (const touch of event.changedTouches) {
          release('Space', touchHolder(touch), event.timeStamp);
        }
      },
      { passive: false },
    );
  }
  window.addEventListener('touchstart', showTouchKeys, { passive: true });
  if (navigator.maxTouchPoints > 0 || matchMedia('(pointer: coarse)').matches) showTouchKeys();
  // Over the picture and the keys, nothing of the browser's own: no menu, no selection.
  for (const type of ['contextmenu', 'selectstart', 'dblclick', 'gesturestart']) {
    byId('play').addEventListener(type, (event) => event.preventDefault());
  }

  // The buttons on the screen, pressed and released like keys, by mouse, pen or finger.
  for (const button of touchKeys.querySelectorAll('.key')) {
    const code = button.dataset.code;
    const holder = (event) => `button ${code} ${event.pointerId}`;
    button.addEventListener('pointerdown', (event) => {
      event.preventDefault(); // keeps the focus where it was
      button.setPointerCapture?.(event.pointerId);
      button.classList.add('down');
      startSound();
      press(code, holder(event), event.timeStamp);
    });
    const up = (event) => {
      release(code, holder(event), event.timeStamp);
      if (holders.get(code).size === 0) button.classList.remove('down');
    };
    for (const type of ['pointerup', 'pointercancel', 'lostpointercapture']) {
      button.addEventListener(type, up);
    }
    // Keys typed while a button has the focus must not press it.
    button.addEventListener('click', (event) => event.preventDefault());
  }

  // Pads with the standard mapping, polled once a frame. A pad's button holds its key; a pad
  // that goes away lets go of what it held.
  const padButtons = [
    [0, 'Space'], // bottom face button
    [7, 'Space'], // right trigger
    [2, 'Digit1'], // left face button
    [14, 'Digit1'], // d-pad left
    [3, 'Digit2'], // top face button
    [15, 'Digit2'], // d-pad right
    [1, 'Escape'], // right face button
    [8, 'Escape'], // Back / Select
  ];
  const padHeld = new Map(); // holder -> key, for every pad button that holds one
  // Also called at once when a pad goes, so that what it held is let go without waiting.
  function pollPads() {
    const now = performance.now();
    const pads = navigator.getGamepads ? Array.from(navigator.getGamepads()) : [];
    const present = new Set();
    for (const pad of pads) {
      if (!pad || !pad.connected || pad.mapping !== 'standard') continue;
      for (const [index, code] of padButtons) {
        const button = pad.buttons[index];
        const holder = `pad ${pad.index} ${index}`;
        present.add(holder);
        if (button && (button.pressed || button.value >= 0.5)) {
          if (!padHeld.has(holder) && !document.hidden) {
            padHeld.set(holder, code);
            startSound();
            press(code, holder, now);
          }
        } else if (padHeld.has(holder)) {
          padHeld.delete(holder);
          release(code, holder, now);
        }
      }
    }
    for (const [holder, code] of padHeld) {
      if (present.has(holder)) continue;
      padHeld.delete(holder);
      release(code, holder, now);
    }
    padLegend.hidden = present.size === 0;
  }
  function padFrame() {
    pollPads();
    requestAnimationFrame(padFrame);
  }
  requestAnimationFrame(padFrame);
  window.addEventListener('gamepaddisconnected', pollPads);

  // ---- Away from the page --------------------------------------------------------------------

  // While the page is hidden the modelled PC stands still: its clock stops, no key byte falls
  // due, the speaker is silent; every held key is let go first. It goes on where it was.
  const pause = { on: false, since: 0, total: 0 };
  const pageNow = () => (pause.on ? pause.since : performance.now());

  function pauseGame() {
    if (pause.on) return;
    pause.on = true;
    pause.since = performance.now();
    if (audio.context && audio.context.state === 'running') {
      audio.pausedRunning = true;
      audio.context.suspend().catch(() => {});
    }
  }

  function resumeGame() {
    if (!pause.on) return;
    const stood = performance.now() - pause.since;
    pause.on = false;
    pause.total += stood;
    for (const key of keys) if (key.due > pause.since) key.due += stood;
    if (audio.pausedRunning) {
      audio.pausedRunning = false;
      audio.context.resume().catch(() => {});
    }
    if (wake) wake();
  }

  function visibilityChanged() {
    if (document.visibilityState === 'hidden') {
      releaseAll();
      padHeld.clear();
      if (pauseHidden.checked) pauseGame();
      screenLock.release();
    } else {
      resumeGame();
      screenLock.hold();
    }
  }
  document.addEventListener('visibilitychange', visibilityChanged);

  // The screen stays lit while a game runs on a visible page.
  const screenLock = {
    sentinel: null,
    asking: false,
    async hold() {
      if (!navigator.wakeLock || !game || ended || document.visibilityState !== 'visible') return;
      if (this.sentinel || this.asking) return;
      this.asking = true;
      try {
        const sentinel = await navigator.wakeLock.request('screen');
        sentinel.addEventListener('release', () => {
          if (this.sentinel === sentinel) this.sentinel = null;
        });
        this.sentinel = sentinel;
        if (ended || document.visibilityState !== 'visible') this.release();
      } catch {
        // refused (no user activation yet, power saving): the screen may dim
      } finally {
        this.asking = false;
      }
    },
    release() {
      const sentinel = this.sentinel;
      this.sentinel = null;
      if (sentinel) sentinel.release().catch(() => {});
    },
  };
  window.addEventListener('pointerup', () => screenLock.hold());
  window.addEventListener('keydown', () => screenLock.hold());

  function toggleFullscreen() {
    if (document.fullscreenElement) {
      document.exitFullscreen().catch(() => {});
    } else if (play.requestFullscreen) {
      play
        .requestFullscreen({ navigationUI: 'hide' })
        // Phones turn to landscape where the browser lets a page ask.
        .then(() => screen.orientation?.lock?.('landscape'))
        .catch(() => {});
    }
  }
  document.addEventListener('fullscreenchange', () => {
    if (!document.fullscreenElement) {
      try {
        screen.orientation?.unlock?.();
      } catch {
        // not locked
      }
    }
  });

  // ---- The screen ----------------------------------------------------------------------------

  function fit() {
    const aspect = square.checked ? width / height : 4 / 3;
    const ratio = window.devicePixelRatio || 1;
    let w = Math.min(stage.clientWidth, stage.clientHeight * aspect);
    let h = w / aspect;
    // Whole device pixels, so that the picture's edges fall on the display's.
    w = Math.floor(w * ratio) / ratio;
    h = Math.floor(h * ratio) / ratio;
    canvas.style.width = `${w}px`;
    canvas.style.height = `${h}px`;
  }
  new ResizeObserver(fit).observe(stage);
  document.addEventListener('fullscreenchange', fit);

  function stamp() {
    const d = new Date();
    const two = (n) => String(n).padStart(2, '0');
    return `${d.getFullYear()}${two(d.getMonth() + 1)}${two(d.getDate())}-${two(d.getHours())}${two(
      d.getMinutes(),
    )}${two(d.getSeconds())}`;
  }

  function screenshot() {
    canvas.toBlob((blob) => {
      const link = document.createElement('a');
      link.href = URL.createObjectURL(blob);
      link.download = `vortelan-${stamp()}.png`;
      document.body.appendChild(link);
      link.click();
      link.remove();
      setTimeout(() => URL.revokeObjectURL(link.href), 10000);
    }, 'image/png');
  }

  // ---- The controls --------------------------------------------------------------------------

  // A control keeps no focus, so that the game's keys never work it.
  for (const control of document.querySelectorAll(
    '#controls button, #controls input, #controls select',
  )) {
    control.addEventListener('pointerup', () => setTimeout(() => control.blur(), 0));
    control.addEventListener('change', () => control.blur());
  }
  byId('fullscreen').addEventListener('click', toggleFullscreen);
  byId('screenshot').addEventListener('click', screenshot);
  volume.value = settings.get('volume', volume.value);
  volume.addEventListener('input', () => {
    audio.setVolume(Number(volume.value));
    settings.set('volume', volume.value);
  });
  square.checked = params.has('pixels')
    ? params.get('pixels') === 'square'
    : settings.get('square', 'false') === 'true';
  square.addEventListener('change', () => {
    settings.set('square', square.checked);
    fit();
  });
  pauseHidden.checked = settings.get('pauseHidden', 'true') === 'true';
  pauseHidden.addEventListener('change', () => {
    settings.set('pauseHidden', pauseHidden.checked);
    if (!pauseHidden.checked) resumeGame();
    else if (document.visibilityState === 'hidden') pauseGame();
  });
  if (pauseHidden.checked && document.visibilityState === 'hidden') pauseGame();
  // The game's texts are chosen once, before it starts: a new language starts the page afresh.
  languageChoice.addEventListener('change', () => {
    settings.set('language', languageChoice.value);
    location.reload();
  });
  fit();

  function show(text, button) {
    messageText.textContent = text;
    again.hidden = !button;
    message.hidden = false;
    if (button) again.focus();
  }

  // ---- The game ------------------------------------------------------------------------------

  let game = null;
  let runStart = 0;
  let ended = false;

  const host = {
    // The modelled PC's clock: the page's, less the time the page stood hidden.
    now: () => pageNow() - runStart - pause.total,

    takeKey() {
      const now = pageNow();
      if (gate || keys.length === 0 || keys[0].due > now) return -1;
      const entry = stats.keys.find((k) => k.taken === null);
      if (entry) entry.taken = now;
      return keys.shift().byte;
    },

    wait(untilMs) {
      return new Promise((resolve) => {
        let timer = 0;
        const done = () => {
          clearTimeout(timer);
          wake = null;
          resolve();
        };
        wake = done;
        const keyDue = keys.length && !gate ? keys[0].due : Infinity;
        // While the page is hidden no tick comes: only a byte that fell due before, or the
        // page shown again, ends the wait.
        if (pause.on && keyDue > pause.since) return;
        const until = Math.min(untilMs + runStart + pause.total, keyDue);
        timer = setTimeout(done, Math.max(0, Math.ceil(until - performance.now())));
      });
    },

    present(pointer) {
      image.data.set(game.HEAPU8.subarray(pointer, pointer + width * height * 4));
      screen2d.putImageData(image, 0, 0);
      const now = performance.now();
      stats.presents += 1;
      if (stats.firstFrame === null) stats.firstFrame = now;
      const shown = stats.keys.filter((k) => k.taken !== null && k.presented === null);
      for (const k of shown) k.presented = now;
      if (shown.length) {
        // The callback runs as the browser starts the frame that carries the new picture.
        requestAnimationFrame(() => {
          const frame = performance.now();
          for (const k of shown) k.painted = frame;
        });
      }
    },

    speaker(timeMs, divisor) {
      stats.tones.push({ page: performance.now(), t: timeMs, divisor });
      if (stats.tones.length > 2000) stats.tones.splice(0, 1000);
      audio.change(timeMs, divisor);
    },

    exiting(code) {
      ended = true;
      screenLock.release();
      show(code === 0 ? words.end : words.endCode(code), true);
    },
  };

  function startTick() {
    const d = new Date();
    const ms =
      ((d.getHours() * 60 + d.getMinutes()) * 60 + d.getSeconds()) * 1000 + d.getMilliseconds();
    return Math.floor((ms * 1193180) / 65536000) % ticksPerDay;
  }

  async function run() {
    message.hidden = true;
    keys.length = 0;
    for (const set of holders.values()) set.clear();
    padHeld.clear();
    audio.run += 1;
    canvas.focus();
    runStart = performance.now();
    stats.runStart = runStart;
    // A page hidden from the start stands still from the start.
    pause.total = 0;
    if (pause.on) pause.since = runStart;
    ended = false;
    screenLock.hold();
    try {
      await game.ccall('vortelan_run', 'number', ['number', 'string'], [startTick(), language], {
        async: true,
      });
    } catch (error) {
      ended = true;
      screenLock.release();
      show(words.failed(error), true);
    }
  }

  again.addEventListener('click', () => {
    again.blur();
    run();
  });

  window.vortelan = {
    stats,
    audio,
    language,
    paused: () => pause.on,
    glyphs: () => {
      const pointer = game._vortelan_glyph_table();
      return Array.from(game.HEAPU8.subarray(pointer, pointer + 256 * 8));
    },
  };

  // The game starts at once; changes of the speaker before the sound is ready wait for it.
  audio.prepare().catch((error) => {
    console.warn('no sound:', error);
    audio.off = true;
    audio.early.length = 0;
  });
  const config = { host };
  if (window.VORTELAN_WASM) config.wasmBinary = decodeBase64(window.VORTELAN_WASM);
  window
    .createVortelan(config)
    .then((module) => {
      game = module;
      run();
    })
    .catch((error) => show(words.notLoaded(error), false));

  // Served from a web server, the site stores itself for playing offline (a page opened from
  // disk cannot, and needs not).
  if ('serviceWorker' in navigator && /^https?:$/.test(location.protocol)) {
    window.addEventListener('load', () => {
      navigator.serviceWorker.register('service_worker.js').catch((error) => {
        console.warn('no offline copy:', error);
      });
    });
  }
})();
