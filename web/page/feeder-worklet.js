// Plays the samples the page renders from the core, as they come, one
// sample of the tape to one frame of the output: nothing is resampled or
// mixed, so the MSX hears what the core made. Runs on the audio thread;
// tells the page where the tape is at each frame, when it has held at a
// pause, and when it ran dry before the tape's end (a gap the MSX cannot
// bridge).

// How often the position is told: every this many render quanta (128 frames
// each), about 85 ms at 48 kHz: often enough to feed the queue and to say
// what is heard, seldom enough to cost the page little.
const QUANTA_PER_REPORT = 32;

class TapeFeeder extends AudioWorkletProcessor {
  constructor() {
    super();
    this.chunks = [];      // {at, data}: samples of the tape from sample at on
    this.offset = 0;       // into the first chunk
    this.generation = 0;   // a skip or a stop starts a new one; older chunks are dropped
    this.playing = false;
    this.lastQueued = false;  // the tape's last chunk is queued
    this.holdAt = -1;      // the tape sample a pause waits at, or -1
    this.held = false;
    this.tape = 0;         // the tape sample the next frame plays
    this.quanta = 0;
    this.port.onmessage = (event) => this.take(event.data);
  }

  take(message) {
    // A render quantum may come between any two messages, so a play's
    // start comes with its first samples, and the last chunk says it is.
    switch (message.type) {
      case 'start':  // a play from tape sample at, or a skip to it
        this.generation = message.generation;
        this.chunks = [];
        this.offset = 0;
        this.tape = message.at;
        this.lastQueued = false;
        this.holdAt = -1;
        this.held = false;
        this.playing = true;
        this.firstTold = false;
        this.queue(message);
        break;
      case 'chunk':
        if (message.generation === this.generation) this.queue(message);
        break;
      case 'holdAt':
        this.holdAt = message.at;
        break;
      case 'release':
        this.holdAt = -1;
        this.held = false;
        break;
      case 'stop':
        this.playing = false;
        this.chunks = [];
        break;
    }
  }

  queue(chunk) {
    this.chunks.push(chunk);
    this.lastQueued = chunk.last;
  }

  tell(type, extra) {
    this.port.postMessage({ type, generation: this.generation, tape: this.tape, frame: currentFrame, ...extra });
  }

  process(inputs, outputs) {
    const out = outputs[0][0];
    let i = 0;
    while (this.playing && !this.held && i < out.length) {
      if (this.tape === this.holdAt) {
        this.held = true;
        this.tell('held', { frame: currentFrame + i });
        break;
      }
      const chunk = this.chunks[0];
      if (!chunk) {
        this.playing = false;
        this.tell(this.lastQueued ? 'ended' : 'ranDry', { frame: currentFrame + i });
        break;
      }
      if (!this.firstTold) {
        this.firstTold = true;
        this.tell('first', { frame: currentFrame + i });
      }
      // Up to the chunk's end, the quantum's end or the pause, whichever first.
      let n = Math.min(chunk.data.length - this.offset, out.length - i);
      if (this.holdAt >= this.tape) n = Math.min(n, this.holdAt - this.tape);
      out.set(chunk.data.subarray(this.offset, this.offset + n), i);
      i += n;
      this.offset += n;
      this.tape += n;
      if (this.offset === chunk.data.length) {
        this.chunks.shift();
        this.offset = 0;
      }
    }
    out.fill(0, i);
    if (this.playing && ++this.quanta % QUANTA_PER_REPORT === 0) {
      const queuedTo = this.chunks.length ? this.chunks[this.chunks.length - 1].at +
        this.chunks[this.chunks.length - 1].data.length : this.tape;
      this.tell('position', { frame: currentFrame + out.length, queuedTo, held: this.held });
    }
    return true;
  }
}

registerProcessor('tape-feeder', TapeFeeder);
