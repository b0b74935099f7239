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

  const params = new URLSearchParams(location.search);
  const byId = (id) => document.getElementById(id);
  const stage = byId('stage');
  const canvas = byId('screen');
  const message = byId('message');
  const messageText = byId('message-text');
  const again = byId('again');
  const volume = byId('volume');
  const square = byId('square');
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

  // What the measuring scripts and the tests read.
  const stats = { firstFrame: null, presents: 0, runStart: null, keys: [] };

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

  // ---- The keyboard --------------------------------------------------------------------------

  // Key bytes in order, each due at the page's time of its key event.
  const keys = [];
  const held = new Set();
  let wake = null; // ends the game's wait early
  let gate = null; // holds key bytes back until the sound has started

  function send(byte, eventTime) {
    const due = Math.max(eventTime, keys.length ? keys.at(-1).due : -Infinity);
    keys.push({ byte, due });
    stats.keys.push({ byte, eventTime, taken: null, presented: null, painted: null });
    if (stats.keys.length > 400) stats.keys.splice(0, 200);
    if (wake && !gate) wake();
  }

  function releaseAll() {
    const now = performance.now();
    for (const code of held) send(scanCodes[code] | breakBit, now);
    held.clear();
  }

  function startSound() {
    if (!audio.context || audio.context.state === 'running' || gate) return;
    // The first key press starts the sound; the game gets it once the sound runs, so that its
    // first tones are not lost while the audio device starts (a quarter second at most).
    const since = performance.now();
    gate = Promise.race([audio.running(), new Promise((r) => setTimeout(r, 250))]).then(() => {
      // The held bytes keep their spacing, moved on by the time they were held.
      const shift = performance.now() - since;
      for (const key of keys) key.due += shift;
      gate = null;
      if (wake) wake();
    });
  }

  function toggleFullscreen() {
    if (document.fullscreenElement) document.exitFullscreen().catch(() => {});
    else if (stage.requestFullscreen) stage.requestFullscreen().catch(() => {});
  }

  window.addEventListener(
    'keydown',
    (event) => {
      if (event.code === 'F11' || (event.altKey && event.code === 'Enter')) {
        event.preventDefault();
        toggleFullscreen();
        return;
      }
      const code = scanCodes[event.code];
      if (code === undefined) return;
      // Space would scroll the page or press a focused button; the game has it instead.
      event.preventDefault();
      startSound();
      held.add(event.code);
      send(code, event.timeStamp); // a repeat sends the make code again, as the keyboard does
    },
    true,
  );
  window.addEventListener(
    'keyup',
    (event) => {
      const code = scanCodes[event.code];
      if (code === undefined) return;
      event.preventDefault();
      held.delete(event.code);
      send(code | breakBit, event.timeStamp);
    },
    true,
  );
  // A key let go while another window had the focus never sends its keyup here.
  window.addEventListener('blur', releaseAll);
  document.addEventListener('visibilitychange', () => {
    if (document.hidden) releaseAll();
  });
  window.addEventListener('pointerdown', () => startSound());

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
  for (const control of document.querySelectorAll('#controls button, #controls input')) {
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

  const host = {
    now: () => performance.now() - runStart,

    takeKey() {
      const now = performance.now();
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
        let until = untilMs + runStart;
        if (keys.length && !gate && keys[0].due < until) until = keys[0].due;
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

    speaker: (timeMs, divisor) => audio.change(timeMs, divisor),

    exiting(code) {
      show(code === 0 ? 'Konec programa.' : `Konec programa (koda ${code}).`, true);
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
    held.clear();
    audio.run += 1;
    canvas.focus();
    runStart = performance.now();
    stats.runStart = runStart;
    try {
      await game.ccall('vortelan_run', 'number', ['number'], [startTick()], { async: true });
    } catch (error) {
      show(`Napaka v igri: ${error}`, true);
    }
  }

  again.addEventListener('click', () => {
    again.blur();
    run();
  });

  window.vortelan = {
    stats,
    audio,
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
    .catch((error) => show(`Igre ni bilo mogoče naložiti: ${error}`, false));
})();
