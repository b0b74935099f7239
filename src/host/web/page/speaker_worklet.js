// The PC speaker on the page's audio thread: the C++ synthesiser (synth.wasm) fed the game's
// stamped speaker changes. The same file is loaded as a plain script too, for the fallback that
// renders on the main thread where AudioWorklet is missing (a page served to another machine
// over plain http is no secure context).
'use strict';

// Keeps the game's times and the audio clock together. A change stamped at game time t is
// played at t + offset on the synthesiser's clock. The offset is set when a tone starts after
// silence, from where rendering stands when the change arrives, plus a margin for the bursts
// in which the audio thread renders; while the speaker sounds it stays put, so each tone lasts
// exactly as long as the game held it. A later start may only move it up (a change arrived
// closer to the render point than before) or, once it has grown needlessly large, back down.
class SpeakerVoice {
  constructor(synthModule, options = {}) {
    const imports = {
      wasi_snapshot_preview1: {
        proc_exit(code) {
          throw new Error(`the synthesiser stopped (${code})`);
        },
      },
    };
    this.exports = new WebAssembly.Instance(synthModule, imports).exports;
    if (this.exports._initialize) this.exports._initialize();
    this.exports.synth_start(options.filter === false ? 0 : 1);
    this.rate = this.exports.synth_sample_rate();
    this.marginNs = (options.marginMs ?? 8) * 1e6;
    this.slackNs = (options.slackMs ?? 6) * 1e6;
    this.frames = 0; // rendered so far
    this.frameOrigin = null; // the audio context's frame at synthesiser frame 0
    this.run = null;
    this.offset = null;
    this.lastAt = 0;
    this.divisor = 0;
    // What was played: one segment a change, with what its samples did. Bounded.
    this.segments = [];
    this.pending = []; // changes accepted but not yet reached by rendering
    this.current = null;
    this.sign = 0;
  }

  nowNs() {
    return (this.frames * 1e9) / this.rate;
  }

  // A change from the game: its run, its time in ms since that run's start, the divisor.
  change(run, timeMs, divisor) {
    const t = timeMs * 1e6;
    const now = this.nowNs();
    // Just after the audio device starts, its first bursts come unevenly: half as much margin
    // again.
    const young = this.frames < this.rate / 2;
    const fitting = now + (young ? 1.5 : 1) * this.marginNs - t;
    if (run !== this.run) {
      this.run = run;
      this.offset = null;
    }
    const starting = this.divisor === 0 && divisor !== 0;
    if (this.offset === null) {
      this.offset = fitting;
    } else if (starting && (fitting > this.offset || this.offset - fitting > this.slackNs)) {
      this.offset = fitting;
    } else if (t + this.offset < now) {
      // Late while sounding (the audio thread stalled): the tone before runs long by the delay,
      // never short, and from here on the changes keep their spacing again.
      this.offset = fitting;
    }
    let at = t + this.offset;
    if (at < this.lastAt) at = this.lastAt;
    this.lastAt = at;
    this.divisor = divisor;
    this.exports.synth_change(at, divisor);
    this.pending.push({
      run,
      t: timeMs,
      at: (at * this.rate) / 1e9,
      arrival: this.frames,
      divisor,
    });
  }

  // Fills out (a Float32Array) with the next samples.
  render(out, contextFrame) {
    if (this.frameOrigin === null) this.frameOrigin = contextFrame;
    const n = out.length;
    const pointer = this.exports.synth_render(n);
    const samples = new Int16Array(this.exports.memory.buffer, pointer, n);
    const threshold = 0.01;
    for (let i = 0; i < n; ++i) {
      const frame = this.frames + i;
      while (this.pending.length > 0 && this.pending[0].at <= frame)
        this.open(this.pending.shift());
      const x = samples[i] / 32768;
      out[i] = x;
      const s = this.current;
      if (s === null) continue;
      s.frames += 1;
      s.energy += x * x;
      if (x > threshold || x < -threshold) {
        if (s.firstSound === null) s.firstSound = frame;
        const sign = x > 0 ? 1 : -1;
        if (this.sign !== 0 && sign !== this.sign) s.crossings += 1;
        this.sign = sign;
      }
    }
    this.frames += n;
  }

  open(change) {
    this.current = { ...change, frames: 0, energy: 0, crossings: 0, firstSound: null };
    this.segments.push(this.current);
    if (this.segments.length > 2000) this.segments.splice(0, 1000);
  }

  report() {
    return {
      rate: this.rate,
      frames: this.frames,
      frameOrigin: this.frameOrigin,
      segments: this.segments.map((s) => ({ ...s })),
    };
  }
}

if (typeof registerProcessor === 'function') {
  registerProcessor(
    'vortelan-speaker',
    class extends AudioWorkletProcessor {
      constructor(options) {
        super();
        const o = options.processorOptions;
        this.voice = new SpeakerVoice(new WebAssembly.Module(o.synth), o);
        this.port.onmessage = ({ data }) => {
          if (data.type === 'change') this.voice.change(data.run, data.t, data.divisor);
          else if (data.type === 'report') {
            this.port.postMessage({ type: 'report', id: data.id, report: this.voice.report() });
          }
        };
      }

      process(inputs, outputs) {
        const channels = outputs[0];
        this.voice.render(channels[0], currentFrame);
        for (let c = 1; c < channels.length; ++c) channels[c].set(channels[0]);
        return true;
      }
    },
  );
} else if (typeof window === 'object') {
  window.SpeakerVoice = SpeakerVoice;
}
