// The tape's sound in the page: the core renders it ahead, in chunks, and
// an AudioWorklet (feeder-worklet.js) plays them sample for sample at the
// AudioContext's own rate, which the tape is laid out at. Feeding follows
// the worklet's reports rather than timers, which a page in the background
// gets seldom. What the MSX would miss, the player reports as a gap: the
// worklet ran dry, the context left "running" (a locked screen, another
// app taking the sound), or its clock fell behind the wall clock's (the
// device stalled or changed).

// The rate asked of the AudioContext: the console program's first choice.
export const WANTED_RATE = 48000;
// Seconds of tape rendered at once, and how far ahead of the sound they go.
const CHUNK_SECONDS = 0.5;
const AHEAD_SECONDS = 3;
// The first chunk is short, so that the first sound is not held up by it.
const FIRST_CHUNK_SECONDS = 0.1;
// How often the clocks are compared, and the most the sound's clock may fall
// behind the wall clock's between two looks before the MSX has lost signal.
const CLOCK_CHECK_MS = 250;
const CLOCK_SLACK_SECONDS = 0.4;
// How long the device is given to play what it holds after the last sample.
const PLAY_OUT_MS = 1000;
// Positions kept to say what is heard now, behind what the worklet plays.
const POSITIONS_KEPT = 64;

export class TapePlayer {
  // events: held(), ended(), gap(tapeSample), firstSound(ms).
  constructor(events) {
    this.events = events;
    this.context = null;
    this.node = null;
    this.tape = null;
    this.generation = 0;
    this.playing = false;
    this.positions = [];
    this.from = 0;       // the tape sample the play or the last skip began at
    this.held = false;   // the worklet holds at a pause
  }

  // At the page's start: the context and its worklet are made ready, then
  // put to sleep until Play wakes them, so that Play waits for neither.
  prepare() {
    this.ready = this.make().catch((error) => { this.failure = error; });
  }

  async make() {
    const context = new AudioContext({ sampleRate: WANTED_RATE, latencyHint: 'interactive' });
    await context.audioWorklet.addModule('feeder-worklet.js');
    this.node = new AudioWorkletNode(context, 'tape-feeder', {
      numberOfInputs: 0, numberOfOutputs: 1, outputChannelCount: [1],
    });
    this.node.connect(context.destination);
    this.node.port.onmessage = (event) => this.heardFrom(event.data);
    // Held at a pause, the MSX hears silence either way: only a play that
    // sounds loses anything when the context stops.
    context.onstatechange = () => {
      if (this.playing && !this.held && context.state !== 'running') this.gap(this.heard().tape);
    };
    this.context = context;
    if (context.state === 'running' && !this.playing) await context.suspend();
  }

  // Within the click that plays: a context may only start sounding there.
  async open() {
    await this.ready;
    if (this.failure) throw this.failure;
    clearTimeout(this.sleepTimer);
    if (this.context.state !== 'running') await this.context.resume();
    return this.context.sampleRate;
  }

  get rate() { return this.context ? this.context.sampleRate : WANTED_RATE; }

  // Plays tape from sample at; clickTime (performance.now()) is when the
  // listener asked, for the time to the first sound.
  play(tape, at, clickTime) {
    this.tape = tape;
    this.clickTime = clickTime;
    this.firstFrame = null;
    this.playing = true;
    this.startFrom(at);
    this.watchClock();
  }

  // A skip: what was queued of the place left is dropped, the new place
  // plays at once (a pause is lifted).
  skipTo(at) {
    if (this.playing) this.startFrom(at);
  }

  startFrom(at) {
    this.generation += 1;
    this.cursor = at;
    this.from = at;
    this.held = false;
    this.positions = [];
    this.feed(at, 'start', FIRST_CHUNK_SECONDS);
  }

  // Renders from the cursor until the queue holds enough seconds past the
  // tape sample played; the first chunk is sent as type.
  feed(played, type = 'chunk', seconds = CHUNK_SECONDS) {
    const rate = this.tape.rate;
    let size = Math.round(seconds * rate);
    while (type === 'start' || (this.cursor < this.tape.length && this.cursor - played < AHEAD_SECONDS * rate)) {
      const count = Math.min(size, this.tape.length - this.cursor);
      const data = this.tape.render(this.cursor, count);
      const at = this.cursor;
      this.cursor += count;
      this.node.port.postMessage({ type, generation: this.generation, at, data, last: this.cursor >= this.tape.length },
        [data.buffer]);
      type = 'chunk';
      size = Math.round(CHUNK_SECONDS * rate);
    }
  }

  // The tape sample the worklet last said it had played up to.
  played() {
    const last = this.positions[this.positions.length - 1];
    return last ? last.tape : this.from;
  }

  holdAt(at) { this.node.port.postMessage({ type: 'holdAt', at }); }

  // Within the key or click that resumes, which may wake a context the
  // system stopped during the pause.
  release() {
    this.held = false;
    if (this.context.state !== 'running') this.context.resume();
    this.node.port.postMessage({ type: 'release' });
  }

  stop() {
    this.end(0);
    if (this.node) this.node.port.postMessage({ type: 'stop' });
  }

  // The context sleeps once the device has played what it holds.
  end(afterMs) {
    this.playing = false;
    clearInterval(this.clockTimer);
    clearTimeout(this.sleepTimer);
    const context = this.context;
    if (context) this.sleepTimer = setTimeout(() => { if (!this.playing) context.suspend(); }, afterMs);
  }

  gap(tapeSample) {
    this.stop();
    this.events.gap(tapeSample);
  }

  heardFrom(message) {
    if (message.generation !== this.generation || !this.playing) return;
    switch (message.type) {
      case 'position':
        this.positions.push(message);
        if (this.positions.length > POSITIONS_KEPT) this.positions.shift();
        this.feed(message.tape);
        this.tellFirstSound();
        break;
      case 'first':
        if (this.firstFrame === null) this.firstFrame = message.frame;
        this.positions.push({ frame: message.frame, tape: message.tape, held: false });
        break;
      case 'held':
        this.held = true;
        this.events.held();
        break;
      case 'ranDry':
        this.gap(message.tape);
        break;
      case 'ended':
        this.positions.push(message);
        this.end(PLAY_OUT_MS);
        this.events.ended();
        break;
    }
  }

  // The frame the device outputs now, by the context's own account.
  outputFrame() {
    const stamp = this.context.getOutputTimestamp ? this.context.getOutputTimestamp() : null;
    const seconds = stamp && stamp.contextTime > 0 ? stamp.contextTime
      : this.context.currentTime - (this.context.outputLatency || this.context.baseLatency || 0);
    return seconds * this.context.sampleRate;
  }

  // What is heard now: the tape sample and whether a pause holds it.
  heard() {
    // Until the worklet tells where it is, the place it was sent to.
    if (this.positions.length === 0) return { tape: this.from, held: false };
    const frame = this.outputFrame();
    let known = this.positions[0];
    for (const position of this.positions) if (position.frame <= frame) known = position;
    const ahead = known.held ? 0 : Math.max(0, Math.round(frame - known.frame));
    const next = this.positions.find((position) => position.frame > known.frame);
    const limit = next ? next.tape : known.tape;
    return { tape: Math.min(known.tape + ahead, Math.max(limit, known.tape)), held: known.held };
  }

  // The first frame's time at the output, on performance.now()'s clock,
  // once the context can say where its output is.
  tellFirstSound() {
    if (this.firstFrame === null || this.clickTime === null) return;
    const stamp = this.context.getOutputTimestamp();
    if (!(stamp.performanceTime > 0)) return;
    const at = stamp.performanceTime + (this.firstFrame / this.context.sampleRate - stamp.contextTime) * 1000;
    this.events.firstSound(at - this.clickTime);
    this.clickTime = null;
  }

  watchClock() {
    clearInterval(this.clockTimer);
    let wall = performance.now();
    let sound = this.context.currentTime;
    this.clockTimer = setInterval(() => {
      const nowWall = performance.now();
      const nowSound = this.context.currentTime;
      const behind = (nowWall - wall) / 1000 - (nowSound - sound);
      wall = nowWall;
      sound = nowSound;
      if (this.playing && !this.held && behind > CLOCK_SLACK_SECONDS) this.gap(this.heard().tape);
    }, CLOCK_CHECK_MS);
  }
}
