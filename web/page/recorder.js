// Recording from the MSX: the microphone (or line input) with the browser's
// voice processing off, which would otherwise reshape the tape's square
// waves, read by the core's Reader as it comes; a level meter; the table
// of the files found and their downloads once it ends.
import { WANTED_RATE } from './player.js';
import { hex4 } from './texts.js';

// The meter falls back by this share of its reading per block, so that a
// peak stays visible for a moment.
const METER_DECAY = 0.9;
// The table of files found is read again at most this often while recording.
const TABLE_EVERY_MS = 1000;

const $ = (id) => document.getElementById(id);

export class TapeRecorder {
  constructor(qel, texts, download) {
    this.qel = qel;
    this.texts = texts;
    this.download = download;
    this.reader = null;
    this.level = 0;
  }

  wire() {
    $('record').addEventListener('click', () => this.start());
    $('record-stop').addEventListener('click', () => this.finish());
  }

  async start() {
    $('record-message').textContent = '';
    try {
      this.stream = await navigator.mediaDevices.getUserMedia({
        audio: { echoCancellation: false, noiseSuppression: false, autoGainControl: false, channelCount: 1 },
      });
      this.context = new AudioContext({ sampleRate: WANTED_RATE });
      await this.context.audioWorklet.addModule('listener-worklet.js');
    } catch (error) {
      this.release();
      $('record-message').textContent = this.texts.inputOpenFailed(error.message);
      return;
    }
    if (this.reader) this.reader.delete();
    this.reader = new this.qel.Reader(this.context.sampleRate);
    this.source = this.context.createMediaStreamSource(this.stream);
    // An input unplugged or taken away ends the recording with what it read.
    for (const track of this.stream.getTracks()) track.addEventListener('ended', () => this.finish());
    this.node = new AudioWorkletNode(this.context, 'tape-listener', { numberOfOutputs: 1 });
    this.node.port.onmessage = (event) => this.take(event.data);
    // Pulled by the destination like any node, through a gain of nothing.
    const mute = this.context.createGain();
    mute.gain.value = 0;
    this.source.connect(this.node).connect(mute).connect(this.context.destination);
    this.lastTable = performance.now();
    $('record').disabled = true;
    $('record-stop').disabled = false;
    $('downloads').replaceChildren();
    this.showFound([]);
  }

  take(block) {
    if (!this.reader) return;
    this.reader.feed(block);
    let peak = 0;
    for (const sample of block) peak = Math.max(peak, Math.abs(sample));
    this.level = Math.max(peak, this.level * METER_DECAY);
    $('level').value = this.level;
    if (performance.now() - this.lastTable > TABLE_EVERY_MS) {
      this.lastTable = performance.now();
      this.showFound(this.reader.rows());
    }
  }

  release() {
    if (this.stream) for (const track of this.stream.getTracks()) track.stop();
    if (this.context) this.context.close();
    this.stream = null;
    this.context = null;
  }

  // The samples still in the worklet come first, then the reader ends.
  finish() {
    if (!this.node) return;
    const node = this.node;
    this.node = null;
    node.port.onmessage = (event) => {
      if (event.data === 'done') this.end(); else this.take(event.data);
    };
    node.port.postMessage('end');
  }

  end() {
    this.release();
    $('record').disabled = false;
    $('record-stop').disabled = true;
    $('level').value = 0;
    this.reader.finish();
    const rows = this.reader.rows();
    this.showFound(rows);
    const files = this.reader.files();
    if (files.length === 0) {
      $('record-message').textContent = this.texts.nothingFound;
      return;
    }
    const links = [this.link(this.texts.saveCas, this.reader.cas(), 'recording.cas')];
    for (const file of files) links.push(this.link(file.name, file.bytes, file.name));
    $('downloads').replaceChildren(...links);
  }

  link(label, bytes, name) {
    const button = document.createElement('button');
    button.textContent = label;
    button.dataset.download = name;
    const copy = bytes.slice();
    button.addEventListener('click', () => this.download(copy, name, 'application/octet-stream'));
    return button;
  }

  showFound(rows) {
    const table = $('found');
    table.tHead.replaceChildren();
    table.tBodies[0].replaceChildren();
    if (rows.length === 0) return;
    const head = table.tHead.insertRow();
    for (const title of this.texts.foundHeading) {
      const cell = document.createElement('th');
      cell.textContent = title;
      head.append(cell);
    }
    for (const entry of rows) {
      const row = table.tBodies[0].insertRow();
      const kind = entry.kind === 'turbo' && entry.turboKind === 'rom' ? 'rom' : entry.kind;
      const a = entry.addresses;
      const addresses = a ? [a.start, a.end, a.execute].map((value) => `&H${hex4(value)}`) : ['', '', ''];
      for (const text of [entry.number, entry.name, this.texts.kinds[kind], entry.bytes, ...addresses]) {
        row.insertCell().textContent = String(text);
      }
    }
  }
}
