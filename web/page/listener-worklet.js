// Hands the page the microphone's samples as they come, a block at a time,
// for the core's reader; its output stays silent.

// Frames per block handed over: 2048 at 48 kHz is about 43 ms.
const BLOCK_FRAMES = 2048;

class TapeListener extends AudioWorkletProcessor {
  constructor() {
    super();
    this.block = new Float32Array(BLOCK_FRAMES);
    this.filled = 0;
    this.listening = true;
    // Asked to end: the last block, then word that nothing follows.
    this.port.onmessage = () => {
      this.listening = false;
      this.handOver();
      this.port.postMessage('done');
    };
  }

  handOver() {
    if (this.filled === 0) return;
    const block = this.block.slice(0, this.filled);
    this.port.postMessage(block, [block.buffer]);
    this.filled = 0;
  }

  process(inputs) {
    const channel = inputs[0] && inputs[0][0];
    if (!this.listening) return false;
    if (!channel) return true;
    let i = 0;
    while (i < channel.length) {
      const n = Math.min(channel.length - i, BLOCK_FRAMES - this.filled);
      this.block.set(channel.subarray(i, i + n), this.filled);
      this.filled += n;
      i += n;
      if (this.filled === BLOCK_FRAMES) this.handOver();
    }
    return true;
  }
}

registerProcessor('tape-listener', TapeListener);
