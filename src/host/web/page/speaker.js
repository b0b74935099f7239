// The PC speaker through Web Audio: the game's stamped changes go to the synthesiser in an
// AudioWorklet, or where there is none, to the same synthesiser on the main thread. Browsers
// start sound only after a key press or a click on the page, so the audio device is started
// then, at the first (the game sounds nothing before its first key, the answer to its sound
// question); until the sound is ready the changes wait for it, and with no sound to be had they
// are dropped.

export function decodeBase64(text) {
  const binary = atob(text);
  const bytes = new Uint8Array(binary.length);
  for (let i = 0; i < binary.length; ++i) bytes[i] = binary.charCodeAt(i);
  return bytes;
}

// sources: synth (synth.wasm as base64), worklet (speaker_worklet.js's source), Voice (its
// class, for the main thread). options: audio ('worklet' or 'script'), filter, marginMs (null
// for the device's), volume (0 to 100).
export function createSpeaker({ window, sources, options }) {
  let context = null;
  let gain = null;
  let port = null; // the worklet's, or null on the main thread
  let voice = null; // the main thread's synthesiser
  let run = 0;
  let early = []; // changes made before the speaker was ready
  let off = false;
  let suspendedRunning = false;
  let markReady;
  const ready = new Promise((resolve) => {
    markReady = resolve;
  });
  let markFailed;
  const failed = new Promise((resolve) => {
    markFailed = resolve;
  });

  function send(change) {
    if (port) port.postMessage(change);
    else voice.change(change.run, change.t, change.divisor);
  }

  // The worklet comes from its own source as a data: URL, which a page opened from disk may
  // load too (a blob: URL of the null origin it has there may not).
  async function worklet(synth, processorOptions) {
    const bytes = new TextEncoder().encode(sources.worklet);
    let binary = '';
    for (let i = 0; i < bytes.length; i += 0x8000) {
      binary += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
    }
    await context.audioWorklet.addModule(`data:text/javascript;base64,${btoa(binary)}`);
    const node = new window.AudioWorkletNode(context, 'vortelan-speaker', {
      numberOfInputs: 0,
      numberOfOutputs: 1,
      outputChannelCount: [1],
      processorOptions: { synth, ...processorOptions },
    });
    port = node.port;
    return node;
  }

  const speaker = {
    // Resolves once the sound can play.
    ready,
    get context() {
      return context;
    },
    // The speaker's sound, at the player's volume.
    get output() {
      return gain;
    },
    get onAudioThread() {
      return port !== null;
    },

    async prepare() {
      if (context || off) return;
      try {
        const Context = window.AudioContext || window.webkitAudioContext;
        if (!Context) throw new Error('this browser has no Web Audio');
        context = new Context({ latencyHint: 'interactive', sampleRate: 48000 });
        gain = context.createGain();
        gain.connect(context.destination);
        speaker.setVolume(options.volume);
        // Starting an audio device takes a while: the rest comes in a task of its own, so that
        // the page answers meanwhile.
        await new Promise((resolve) => window.setTimeout(resolve, 0));
        const synth = decodeBase64(sources.synth);
        // Rendering moves on in bursts of one device buffer (about baseLatency).
        const voiceOptions = {
          filter: options.filter,
          burstMs: (context.baseLatency || 0.01) * 1000,
          marginMs: options.marginMs,
        };
        let node = null;
        if (context.audioWorklet && options.audio !== 'script') {
          try {
            node = await worklet(synth, voiceOptions);
          } catch (error) {
            console.warn('the speaker plays on the main thread:', error);
          }
        }
        if (node === null) {
          voice = new sources.Voice(await WebAssembly.compile(synth), voiceOptions);
          node = context.createScriptProcessor(1024, 0, 1);
          node.onaudioprocess = (event) => voice.render(event.outputBuffer.getChannelData(0));
        }
        node.connect(gain);
        for (const change of early) send(change);
        early = [];
        markReady();
      } catch (error) {
        console.warn('no sound:', error);
        off = true;
        early = [];
        markFailed();
      }
    },

    // Each run of the game is timed afresh.
    newRun() {
      run += 1;
    },
    change(timeMs, divisor) {
      if (off) return;
      const change = { type: 'change', run, t: timeMs, divisor };
      if (port || voice) send(change);
      else early.push(change);
    },

    setVolume(percent) {
      // The ear hears loudness roughly as the square of the amplitude's fraction.
      if (gain) gain.gain.value = (percent / 100) ** 2;
    },

    // Whether the sound waits for a key press or a click to start.
    waitsForStart: () => !off && context?.state !== 'running',
    // A key press or a click: the sound may start now.
    unlock() {
      if (!context) speaker.prepare();
      else if (context.state !== 'running') context.resume().catch(() => {});
    },
    // Resolves once the sound is ready and runs, whichever press it was that started it; at
    // once where there is no sound to be had.
    started() {
      if (off) return Promise.resolve();
      const running = new Promise((resolve) => {
        const check = () => {
          if (context?.state !== 'running') return;
          context.removeEventListener('statechange', check);
          resolve();
        };
        if (context?.state === 'running') resolve();
        else context?.addEventListener('statechange', check);
      });
      return Promise.race([Promise.all([ready, running]), failed]);
    },

    // Silent while the game stands, and sounding again after, if it sounded before.
    suspend() {
      if (context?.state !== 'running') return;
      suspendedRunning = true;
      context.suspend().catch(() => {});
    },
    resume() {
      if (!suspendedRunning) return;
      suspendedRunning = false;
      context.resume().catch(() => {});
    },
  };
  return speaker;
}
