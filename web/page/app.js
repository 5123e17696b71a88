// The page: a tape chosen, laid out by the core with the settings, listed,
// played (player.js) and saved; the keys of the console program's play;
// the recording from the MSX (recorder.js).
import createQel from './qel.js';
import { hex4, pageTexts, typingLine } from './texts.js';
import { TapePlayer, WANTED_RATE } from './player.js';
import { TapeRecorder } from './recorder.js';
import { nextSilence } from './silence.js';

// The console program's turbo speeds, bits a second (tape/turbo_format.h).
const TURBO_SPEEDS = [4000, 5000, 6000, 7000, 8000, 9000, 10000];
// ← goes to the file before when pressed within this many seconds of a file's start.
const BACK_WINDOW_SECONDS = 2;
// A pause asked for waits at a silence at least this far past what was
// given to the sound already, which the device may still be playing.
const PAUSE_MARGIN_SECONDS = 0.15;
// The first bytes of a disk BASIC program and of a disk BSAVE file.
const TOKENIZED_BASIC_MARK = 0xff;
const DISK_BINARY_MARK = 0xfe;
const MS_PER_SECOND = 1000;
// The names the core takes for images and ROMs by their ending (web/API.md).
const IMAGE_NAME = /\.(cas|tsx|rom|mx1|mx2)$/i;

const $ = (id) => document.getElementById(id);
const texts = pageTexts(navigator.languages || [navigator.language]);

const state = {
  qel: null,
  file: null,      // {name, bytes}
  check: false,    // the setup check's tape instead of a file
  tape: null,
  places: [],      // [{sample, file}]
  rows: [],
  start: 0,        // the tape sample Play begins at
  playing: false,
  pause: 'none',   // none, pausing, paused
  ended: false,
  drawing: null,   // the timer that draws the progress line
};

const player = new TapePlayer({
  held: () => { state.pause = 'paused'; showProgress(); },
  ended: () => { state.playing = false; state.ended = true; state.start = 0; controls(); showProgress(); },
  gap: (sample) => gapAt(sample),
  firstSound: (ms) => { window.qelFirstSoundMs = ms; },
});

function fillTexts() {
  document.documentElement.lang = texts.lang;
  document.title = texts.title;
  for (const element of document.querySelectorAll('[data-text]')) element.textContent = texts[element.dataset.text];
  for (const speed of TURBO_SPEEDS) $('turbo').add(new Option(`${speed} bit/s`, String(speed)));
  $('wiring-list').replaceChildren(...texts.wiring.map((line) => {
    const item = document.createElement('li');
    item.textContent = line;
    return item;
  }));
  $('rate').textContent = String(WANTED_RATE);
}

// A number field's value within its bounds, as the console takes it; the
// field shows what is used.
function inRange(id) {
  const field = $(id);
  const step = Number(field.step) || 1;
  const value = Math.min(Number(field.max), Math.max(Number(field.min), Math.round(Number(field.value) / step) * step));
  const used = Number.isFinite(value) ? value : Number(field.defaultValue);
  field.value = String(used);
  return used;
}

// The setup check takes only what it judges: the volume and the polarity.
function checkSettings() {
  return { check: true, rate: player.rate, volume: inRange('volume'), invert: $('invert').checked };
}

function settings() {
  if (state.check) return checkSettings();
  return {
    name: state.file.name,
    bytes: state.file.bytes,
    mode: $('mode').value,
    rate: player.rate,
    baud: Number($('baud').value),
    volume: inRange('volume'),
    invert: $('invert').checked,
    turbo: Number($('turbo').value),
    pauseMs: Math.round(inRange('pause') * MS_PER_SECOND),
  };
}

// The recording a plain file gets by default, as a program would be chosen
// for it: a disk program or binary by its first byte, a text by its bytes.
function modeFor(bytes) {
  if (bytes[0] === TOKENIZED_BASIC_MARK) return 'csave';
  if (bytes[0] === DISK_BINARY_MARK) return 'bsave';
  const printable = (b) => b === 9 || b === 10 || b === 13 || b === 0x1a || (b >= 0x20 && b < 0x7f);
  return bytes.every(printable) ? 'save' : 'bsave';
}

function say(text) { $('message').textContent = text; }

// Writes only what changed, so that an unchanged line costs no layout.
function show(id, text) {
  const element = $(id);
  if (element.textContent !== text) element.textContent = text;
}

// Lays the file out anew with the settings, as every change asks.
function layOut() {
  stopPlay(false);
  if (state.tape) state.tape.delete();
  state.tape = null;
  state.rows = [];
  state.places = [];
  state.start = 0;
  if (state.file || state.check) {
    const result = state.qel.layOut(settings());
    if (result.error) {
      say(texts.lang === 'ja' ? result.error.messageJa : result.error.message);
    } else {
      state.tape = result.tape;
      // The core renders the whole tape at the first render: here rather
      // than at Play, which is then heard at once.
      state.tape.render(0, 1);
      say(state.tape.notes(texts.lang).join('\n'));
      state.rows = state.tape.rows();
      state.places = state.tape.places();
    }
  }
  showList();
  controls();
  showProgress();
}

function controls() {
  const loaded = state.tape !== null;
  $('play').disabled = !loaded || (state.playing && state.pause === 'none');
  $('pause-button').disabled = !state.playing || state.pause !== 'none';
  $('stop').disabled = !state.playing;
  $('save-wav').disabled = !loaded;
}

function minutes(samples) {
  const seconds = Math.floor(samples / (state.tape ? state.tape.rate : WANTED_RATE));
  return `${Math.floor(seconds / 60)}:${String(seconds % 60).padStart(2, '0')}`;
}

function cell(row, text) {
  const element = document.createElement(row.parentElement.tagName === 'THEAD' ? 'th' : 'td');
  element.textContent = text;
  row.append(element);
}

// A file's row as --list prints it: number, name, kind, bytes, a binary's
// addresses, where it starts and how long it plays; under it what to type.
function rowCells(entry) {
  const kind = entry.kind === 'block' ? `ID ${entry.blockId.toString(16).toUpperCase().padStart(2, '0')}`
    : texts.kinds[entry.kind];
  const a = entry.addresses;
  const addresses = a ? [a.start, a.end, a.execute].map((value) => `&H${hex4(value)}`) : ['', '', ''];
  return [String(entry.number), entry.name, kind, String(entry.bytes), ...addresses,
    minutes(entry.startSample), minutes(entry.sampleCount)];
}

function rowDetail(entry, index) {
  if (entry.kind === 'turbo') return texts.turboBlocks(entry.turboSpeed);
  if (entry.kind === 'test') return texts.testSignal;
  return entry.typing ? typingLine(texts, entry.typing, index > 0) : '';
}

function showList() {
  const head = $('list').tHead;
  const body = $('list').tBodies[0];
  head.replaceChildren();
  body.replaceChildren();
  if (state.rows.length === 0) return;
  const top = head.insertRow();
  for (const title of texts.listHeading) cell(top, title);
  state.rows.forEach((entry, index) => {
    const row = body.insertRow();
    row.className = 'file';
    for (const text of rowCells(entry)) cell(row, text);
    const detail = body.insertRow();
    detail.className = 'detail';
    const line = detail.insertCell();
    line.colSpan = texts.listHeading.length;
    line.append(document.createElement('div'));
    line.firstChild.textContent = rowDetail(entry, index);
    for (const clicked of [row, detail]) clicked.addEventListener('click', () => startAtFile(index));
  });
}

function placeOfFile(file) {
  const place = state.places.find((entry) => entry.file === file);
  return place ? place.sample : 0;
}

// A row clicked: the play goes on from that file, or Play begins there.
function startAtFile(file) {
  const sample = placeOfFile(file);
  if (state.playing) skipTo(sample); else { state.start = sample; showProgress(); }
}

function heardSample() {
  return state.playing ? player.heard().tape : state.start;
}

function showProgress() {
  const tape = state.tape;
  if (!tape) {
    for (const id of ['progress-name', 'progress-file', 'progress-time', 'progress-state', 'progress-typing']) {
      show(id, '');
    }
    $('bar-fill').style.transform = 'scaleX(0)';
    return;
  }
  const sample = state.ended ? tape.length : Math.min(heardSample(), tape.length);
  const file = tape.fileAt(Math.min(sample, tape.length - 1));
  show('progress-name', file.name);
  show('progress-file', state.rows.length > 1 ? texts.fileOf(file.index + 1, state.rows.length) : '');
  show('progress-time', `${minutes(sample)}/${minutes(tape.length)}`);
  const states = { paused: texts.paused, pausing: texts.pausing };
  show('progress-state', state.ended ? texts.ended : (states[state.pause] || ''));
  const fraction = tape.length ? sample / tape.length : 0;
  // Scaled rather than sized: the compositor moves it, nothing is laid out.
  const scale = `scaleX(${fraction.toFixed(3)})`;
  if ($('bar-fill').style.transform !== scale) $('bar-fill').style.transform = scale;
  const typing = tape.typing(Math.min(sample, tape.length - 1));
  const testing = state.rows[typing.file] && state.rows[typing.file].kind === 'test';
  show('progress-typing', testing ? texts.testSignal : typingLine(texts, typing, typing.later));
  for (const [index, row] of [...$('list').querySelectorAll('tr.file')].entries()) {
    if (row.classList.contains('current') !== (index === file.index)) row.classList.toggle('current');
  }
}

// The progress line is drawn this often while a play runs, as the console's.
const PROGRESS_EVERY_MS = 100;

function tick() {
  clearInterval(state.drawing);
  state.drawing = setInterval(() => {
    if (state.playing) showProgress(); else clearInterval(state.drawing);
  }, PROGRESS_EVERY_MS);
}

async function play() {
  const clickTime = performance.now();
  if (state.playing && state.pause !== 'none') { togglePause(); return; }
  if (!state.tape || state.playing) return;
  let rate;
  try {
    rate = await player.open();
  } catch (error) {
    say(`${texts.noAudio} (${error.message})`);
    return;
  }
  $('rate').textContent = String(rate);
  if (state.tape.rate !== rate) {
    const start = state.start;
    layOut();
    state.start = start;
    if (!state.tape) return;
  }
  say('');
  state.playing = true;
  state.ended = false;
  state.pause = 'none';
  player.play(state.tape, state.start, clickTime);
  controls();
  tick();
}

function stopPlay(byUser) {
  if (!state.playing) return;
  const sample = player.heard().tape;
  player.stop();
  state.playing = false;
  state.pause = 'none';
  state.start = placeOfFile(state.tape.fileAt(Math.min(sample, state.tape.length - 1)).index);
  if (byUser) say(texts.stoppedByUser);
  controls();
  showProgress();
}

// The sound broke off: the play stops as the console program's does, and
// Play begins again at the file it broke off in.
function gapAt(sample) {
  const tape = state.tape;
  state.playing = false;
  state.pause = 'none';
  const at = Math.min(sample, tape.length - 1);
  const file = tape.fileAt(at);
  const seconds = Math.floor(at / tape.rate);
  say(texts.soundGap(Math.floor(seconds / 60), seconds % 60, file.index + 1, file.name));
  state.start = placeOfFile(file.index);
  controls();
  showProgress();
}

function skipTo(sample) {
  state.pause = 'none';
  state.ended = false;
  player.skipTo(sample);
  controls();
  showProgress();
}

// Space: a pause waits for the next block's silence, as the console's does;
// again, and the play goes on from there.
function togglePause() {
  if (!state.playing) return;
  if (state.pause === 'none') {
    const from = player.played() + Math.round(PAUSE_MARGIN_SECONDS * state.tape.rate);
    const at = nextSilence(state.tape, from);
    if (at === null) return;
    player.holdAt(at);
    state.pause = 'pausing';
  } else {
    player.release();
    state.pause = 'none';
  }
  controls();
  showProgress();
}

// The places ← → and Home go to, as the console program's keys.
function skip(key) {
  if (!state.playing) return;
  const heard = player.heard().tape;
  const samples = state.places.map((place) => place.sample);
  const current = samples.filter((sample) => sample <= heard).pop() ?? 0;
  if (key === 'ArrowRight') {
    const next = samples.find((sample) => sample > heard);
    if (next !== undefined) skipTo(next);
  } else if (key === 'ArrowLeft') {
    const before = samples.filter((sample) => sample < current).pop();
    const early = heard - current < BACK_WINDOW_SECONDS * state.tape.rate;
    skipTo(early && before !== undefined ? before : current);
  } else if (key === 'Home') {
    skipTo(0);
  }
}

function onKey(event) {
  const target = event.target;
  if (target instanceof HTMLInputElement || target instanceof HTMLSelectElement) return;
  if (event.key === ' ') {
    event.preventDefault();
    if (state.playing) togglePause();
  } else if (['ArrowLeft', 'ArrowRight', 'Home'].includes(event.key) && state.playing) {
    event.preventDefault();
    skip(event.key);
  }
}

function download(bytes, name, type) {
  const link = document.createElement('a');
  link.href = URL.createObjectURL(new Blob([bytes], { type }));
  link.download = name;
  document.body.append(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(link.href), MS_PER_SECOND * 60);
}

function stem(name) {
  const dot = name.lastIndexOf('.');
  return dot > 0 ? name.slice(0, dot) : name;
}

async function choose(file) {
  if (!file) return;
  const bytes = new Uint8Array(await file.arrayBuffer());
  state.file = { name: file.name, bytes };
  state.check = false;
  $('file-name').textContent = file.name;
  $('mode').value = modeFor(bytes);
  // An image or a ROM says itself what it holds: the mode is for plain files.
  $('mode').disabled = IMAGE_NAME.test(file.name);
  layOut();
}

// The check's tape in place of a file, with the volume and polarity set.
function chooseCheck() {
  state.file = null;
  state.check = true;
  $('file-name').textContent = texts.setupCheck;
  // The check plays at its own speed, as a tape of its own.
  $('mode').disabled = true;
  layOut();
}

function wavName() {
  return state.check ? 'check.wav' : `${stem(state.file.name)}.wav`;
}

function wire() {
  $('file-input').addEventListener('change', (event) => choose(event.target.files[0]));
  $('check-button').addEventListener('click', chooseCheck);
  const zone = $('drop-zone');
  zone.addEventListener('dragover', (event) => { event.preventDefault(); zone.classList.add('over'); });
  zone.addEventListener('dragleave', () => zone.classList.remove('over'));
  zone.addEventListener('drop', (event) => {
    event.preventDefault();
    zone.classList.remove('over');
    choose(event.dataTransfer.files[0]);
  });
  for (const id of ['mode', 'baud', 'volume', 'invert', 'turbo', 'pause']) $(id).addEventListener('change', layOut);
  $('play').addEventListener('click', play);
  $('pause-button').addEventListener('click', togglePause);
  $('stop').addEventListener('click', () => stopPlay(true));
  $('save-wav').addEventListener('click', () => download(state.tape.wav(), wavName(), 'audio/wav'));
  document.addEventListener('keydown', onKey);
  // A focused button would take Space as a click on its release.
  document.addEventListener('keyup', (event) => {
    if (event.key === ' ' && event.target instanceof HTMLButtonElement) event.preventDefault();
  });
}

async function start() {
  fillTexts();
  wire();
  player.prepare();
  state.qel = await createQel();
  new TapeRecorder(state.qel, texts, download).wire();
  if ('serviceWorker' in navigator) navigator.serviceWorker.register('sw.js').catch(() => {});
  document.body.dataset.ready = 'yes';
}

start();
