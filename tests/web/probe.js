// What the tests and the measuring script read of a running page, gathered by an init script
// that they put into every page before its own scripts run: the page itself counts nothing.
// It watches the page's parts as the page publishes them (window.vortelan), the speaker's voice
// as the page makes it, and, on the audio thread, the worklet's processor as it registers.
// What it gathers is window.vortelanProbe.
export function probe() {
  // What the synthesiser rendered, one segment a speaker change, with what its samples did.
  // The same class runs on the audio thread, where its source is put before the worklet's.
  function speakerLog() {
    return class SpeakerLog {
      constructor(rate) {
        this.rate = rate;
        this.frames = 0; // rendered so far
        // The audio context's frame at the synthesiser's frame 0, as the last render had it: the
        // context may go on without rendering (its first quanta, often), and then it moves on.
        this.frameOrigin = null;
        this.segments = [];
        this.pending = []; // placed, not yet reached by rendering
        this.current = null;
        this.sign = 0;
      }

      watch(voice) {
        const change = voice.change.bind(voice);
        const render = voice.render.bind(voice);
        voice.change = (run, t, divisor) => {
          const atNs = change(run, t, divisor);
          this.pending.push({
            run,
            t,
            at: (atNs * this.rate) / 1e9,
            arrival: this.frames,
            divisor,
          });
          return atNs;
        };
        voice.render = (out) => {
          render(out);
          this.rendered(out);
        };
      }

      rendered(out) {
        const threshold = 0.01;
        for (let i = 0; i < out.length; ++i) {
          const frame = this.frames + i;
          while (this.pending.length > 0 && this.pending[0].at <= frame) {
            this.current = {
              ...this.pending.shift(),
              frames: 0,
              energy: 0,
              crossings: 0,
              firstSound: null,
            };
            this.segments.push(this.current);
            if (this.segments.length > 2000) this.segments.splice(0, 1000);
          }
          const s = this.current;
          if (s === null) continue;
          const x = out[i];
          s.frames += 1;
          s.energy += x * x;
          if (x > threshold || x < -threshold) {
            if (s.firstSound === null) s.firstSound = frame;
            const sign = x > 0 ? 1 : -1;
            if (this.sign !== 0 && sign !== this.sign) s.crossings += 1;
            this.sign = sign;
          }
        }
        this.frames += out.length;
      }

      report() {
        return {
          rate: this.rate,
          frames: this.frames,
          frameOrigin: this.frameOrigin,
          segments: this.segments.map((s) => ({ ...s })),
        };
      }
    };
  }

  // On the audio thread: the speaker's processor, watched from its start, answers reports.
  function watchProcessor(SpeakerLog) {
    const register = globalThis.registerProcessor;
    globalThis.registerProcessor = (name, Processor) =>
      register(
        name,
        class extends Processor {
          constructor(options) {
            super(options);
            this.log = new SpeakerLog(this.voice.rate);
            this.log.watch(this.voice);
            const page = this.port.onmessage;
            this.port.onmessage = (event) => {
              if (event.data.type !== 'probe-report') page(event);
              else this.port.postMessage({ id: event.data.id, report: this.log.report() });
            };
          }

          process(inputs, outputs) {
            this.log.frameOrigin = currentFrame - this.log.frames;
            return super.process(inputs, outputs);
          }
        },
      );
  }

  const SpeakerLog = speakerLog();
  const found = {
    firstFrame: null,
    presents: 0,
    runStart: null,
    // Each key byte the page made: its event's time, when the page handled it, the first
    // putImageData after the game took it and the start of the frame that painted that.
    keys: [],
    // Each speaker change, with the page's time when the game made it.
    tones: [],
  };
  let node = null; // the speaker's worklet node
  let mainThreadLog = null;
  let analyser = null;
  let parts = null;
  let untaken = 0; // the first key byte the game may not have taken yet
  const reports = new Map();
  let nextReport = 1;

  // Sets of a global the page makes, turned into what the probe makes of them.
  function intercept(name, turn) {
    Object.defineProperty(window, name, {
      configurable: true,
      set(value) {
        Object.defineProperty(window, name, {
          value: turn(value),
          writable: true,
          configurable: true,
        });
      },
    });
  }
  intercept(
    'VORTELAN_SPEAKER_WORKLET',
    (source) =>
      `const SpeakerLog = (${speakerLog})();\n(${watchProcessor})(SpeakerLog);\n${source}`,
  );
  intercept(
    'SpeakerVoice',
    (Voice) =>
      class extends Voice {
        constructor(...args) {
          super(...args);
          mainThreadLog = new SpeakerLog(this.rate);
          mainThreadLog.watch(this);
        }
      },
  );
  if (window.AudioWorkletNode) {
    const Node = window.AudioWorkletNode;
    window.AudioWorkletNode = class extends Node {
      constructor(...args) {
        super(...args);
        node = this;
        this.port.addEventListener('message', ({ data }) => {
          reports.get(data.id)?.(data.report);
          reports.delete(data.id);
        });
        this.port.start();
      }
    };
  }

  function watchGame(game, speaker) {
    const host = game.host;
    const present = host.present;
    host.present = (pointer) => {
      present(pointer);
      const now = performance.now();
      found.presents += 1;
      if (found.firstFrame === null) found.firstFrame = now;
      // The bytes the game has taken are the first ones made, less those still waiting.
      const taken = found.keys.length - game.keysWaiting();
      const shown = found.keys.slice(untaken, taken);
      untaken = Math.max(untaken, taken);
      for (const key of shown) key.presented = now;
      // The callback runs as the browser starts the frame that carries the new picture.
      if (shown.length) {
        requestAnimationFrame(() => {
          const frame = performance.now();
          for (const key of shown) key.painted = frame;
        });
      }
    };
    const tone = host.speaker;
    host.speaker = (t, divisor) => {
      found.tones.push({ page: performance.now(), t, divisor });
      if (found.tones.length > 2000) found.tones.splice(0, 1000);
      tone(t, divisor);
    };
    const made = (eventTime, bytes) => {
      const handled = performance.now();
      for (const byte of bytes) {
        found.keys.push({ byte, eventTime, handled, presented: null, painted: null });
      }
      return bytes;
    };
    for (const [name, timeAt] of [
      ['keyDown', 4],
      ['keyUp', 2],
      ['deviceGone', null],
      ['letGo', null],
    ]) {
      const call = game[name];
      game[name] = (...args) =>
        made(timeAt === null ? performance.now() : args[timeAt], call(...args));
    }
    const run = game.run;
    game.run = (...args) => {
      found.runStart = performance.now();
      // Bytes of a run before are gone with it.
      untaken = found.keys.length;
      return run(...args);
    };
    speaker.ready.then(() => {
      analyser = speaker.context.createAnalyser();
      analyser.fftSize = 2048;
      speaker.output.connect(analyser);
    });
  }
  intercept('vortelan', (published) => {
    parts = published;
    watchGame(parts.game, parts.speaker);
    return published;
  });

  window.vortelanProbe = {
    found,
    // What the synthesiser rendered, with the audio clock's place against the page's clock.
    async report() {
      const context = parts?.speaker.context;
      const stamp = context?.getOutputTimestamp();
      const clock = stamp && {
        contextTime: stamp.contextTime,
        performanceTime: stamp.performanceTime,
        outputLatency: context.outputLatency || 0,
        baseLatency: context.baseLatency || 0,
        state: context.state,
      };
      if (mainThreadLog) return { ...mainThreadLog.report(), clock };
      if (!node) return null;
      const id = nextReport++;
      const report = await new Promise((resolve) => {
        reports.set(id, resolve);
        node.port.postMessage({ type: 'probe-report', id });
      });
      return { ...report, clock };
    },
    // The sound's level at the page's output over its last 2048 samples (RMS).
    level() {
      if (!analyser) throw new Error('the page has no sound to measure yet');
      const data = new Float32Array(analyser.fftSize);
      analyser.getFloatTimeDomainData(data);
      return Math.sqrt(data.reduce((sum, x) => sum + x * x, 0) / data.length);
    },
  };
}
