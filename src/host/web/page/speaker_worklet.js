// The PC speaker on the page's audio thread: the C++ synthesiser and the timeline that places
// the game's stamped changes on its sample line (synth.wasm), fed the changes as they arrive.
// The same file is loaded as a plain script too, for the fallback that renders on the main
// thread where AudioWorklet is missing (a page served to another machine over plain http is no
// secure context).
'use strict';

class SpeakerVoice {
  // options: filter (the speaker cone's band, on unless false), burstMs (how much the device
  // renders at a time), marginMs (in place of the margin such a device needs).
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
    this.exports.speaker_start(
      options.filter === false ? 0 : 1,
      options.burstMs ?? 10,
      options.marginMs ?? -1,
    );
    this.rate = this.exports.speaker_sample_rate();
  }

  // A change from the game: its run, its time in ms since that run's start, the divisor. Gives
  // where it was placed on the synthesiser's line, in ns from its first sample.
  change(run, timeMs, divisor) {
    return this.exports.speaker_change(run, timeMs, divisor);
  }

  // Fills out (a Float32Array of at most 4096 samples) with the next samples.
  render(out) {
    const pointer = this.exports.speaker_render(out.length);
    out.set(new Float32Array(this.exports.memory.buffer, pointer, out.length));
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
        };
      }

      process(inputs, outputs) {
        const channels = outputs[0];
        this.voice.render(channels[0]);
        for (let c = 1; c < channels.length; ++c) channels[c].set(channels[0]);
        return true;
      }
    },
  );
} else if (typeof window === 'object') {
  window.SpeakerVoice = SpeakerVoice;
}
