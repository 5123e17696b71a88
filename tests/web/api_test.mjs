// The page's API under node against the console program: the same file
// and options give the same WAV file, the same list, the same refusal, and
// the reader gives the CAS image back from the WAV's samples.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync, spawnSync } from 'node:child_process';
import { mkdtempSync, readFileSync, writeFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

const wasmBuild = process.env.QEL_WASM_DIR;
const linuxBuild = process.env.QEL_LINUX_DIR;
const createQel = createRequire(import.meta.url)(join(wasmBuild, 'web', 'qel_node.cjs'));
const qel = await createQel();
const qelbsave = join(linuxBuild, 'qelbsave');
const folder = mkdtempSync(join(tmpdir(), 'qel-web-'));

// The CAS image's blocks, each after the mark at a multiple of 8, as the
// MSX's tape format and the tools write them.
const Mark = [0x1f, 0xa6, 0xde, 0xba, 0xcc, 0x13, 0x7d, 0x74];
function casImage(blocks) {
  const bytes = [];
  for (const block of blocks) {
    while (bytes.length % 8 !== 0) bytes.push(0);
    bytes.push(...Mark, ...block);
  }
  return new Uint8Array(bytes);
}
const header = (type, name) => [...Array(10).fill(type), ...Buffer.from(name.padEnd(6), 'latin1')];
// 10 END from 8001h (link, line number, END, line end, end link), then the
// seven zeros CSAVE writes after it.
const basicProgram = [0x07, 0x80, 0x0a, 0x00, 0x81, 0x00, 0x00, 0x00, ...Array(7).fill(0)];
// 16 bytes at C000h to C00Fh, run from C000h.
const binary = [0x00, 0xc0, 0x0f, 0xc0, 0x00, 0xc0, ...Array.from({ length: 16 }, (_, i) => i * 7)];
// A text of one block of 256 bytes: its line, then 1Ah to the end.
const text = Buffer.from('10 PRINT "HI"\r\n', 'latin1');
const textBlock = [...text, ...Array(256 - text.length).fill(0x1a)];
const threeFiles = casImage([
  header(0xd3, 'PROG'), basicProgram,
  header(0xd0, 'CODE'), binary,
  header(0xea, 'TEXT'), textBlock,
]);
const casPath = join(folder, 'three.cas');
writeFileSync(casPath, threeFiles);

// The console's run, its language English; its exit status and output.
function console(args) {
  const run = spawnSync(qelbsave, args, { env: { ...process.env, LANGUAGE: 'en', LANG: 'en_US.UTF-8' } });
  return { status: run.status, stdout: run.stdout.toString(), stderr: run.stderr.toString() };
}

function layOut(settings) {
  const laid = qel.layOut({ name: 'three.cas', bytes: threeFiles, mode: 'bsave', ...settings });
  assert.ok(laid.tape, JSON.stringify(laid.error));
  return laid.tape;
}

// Each row: the page's settings and the console's options for them.
const settingCases = [
  { what: 'the defaults', settings: { rate: 48000, baud: 1200, volume: 10 }, args: [] },
  { what: '2400 baud at 44100 Hz, louder, inverted', settings: { rate: 44100, baud: 2400, volume: 20, invert: true },
    args: ['--sample-rate', '44100', '--invert'], positional: ['2400', '20'] },
  { what: 'a short pause at 32000 Hz', settings: { rate: 32000, baud: 1200, volume: 10, pauseMs: 500 },
    args: ['--sample-rate', '32000', '--pause', '0.5'] },
];

// An 8 KiB cartridge: "AB", its start at 4010h, then bytes of a sequence
// that does not pack to nothing.
const rom = Uint8Array.from({ length: 8192 }, (_, i) => (i * 131 + (i >> 7)) & 0xff);
rom.set([0x41, 0x42, 0x10, 0x40]);
const romPath = join(folder, 'game.rom');
writeFileSync(romPath, rom);
settingCases.push(
  { what: 'a ROM behind the loader', name: 'game.rom', bytes: rom, settings: { rate: 48000 }, args: [] },
  { what: 'a ROM at turbo speed', name: 'game.rom', bytes: rom, settings: { rate: 48000, turbo: 6000 },
    args: ['--turbo', '6000'] },
);

for (const c of settingCases) {
  test(`the WAV file is the console's byte for byte: ${c.what}`, () => {
    const wavPath = join(folder, 'out.wav');
    const input = c.name ? join(folder, c.name) : casPath;
    const run = console([...c.args, '-o', wavPath, input, ...(c.positional ?? [])]);
    assert.equal(run.status, 0, run.stderr);
    const laid = qel.layOut({ name: c.name ?? 'three.cas', bytes: c.bytes ?? threeFiles, mode: 'bsave',
      ...c.settings });
    assert.ok(laid.tape, JSON.stringify(laid.error));
    const wav = laid.tape.wav();
    assert.deepEqual(Buffer.from(wav), readFileSync(wavPath));
    assert.equal(laid.tape.rate, c.settings.rate);
    laid.tape.delete();
  });
}

// Each row: the page's settings for the setup check and the console's
// options for them.
const checkCases = [
  { what: 'the defaults', settings: { rate: 48000 }, args: [] },
  { what: 'inverted, louder, at 44100 Hz', settings: { rate: 44100, volume: 20, invert: true },
    args: ['--sample-rate', '44100', '--volume', '20', '--invert'] },
];

for (const c of checkCases) {
  test(`the check's WAV file is that of --check byte for byte: ${c.what}`, () => {
    const wavPath = join(folder, 'check.wav');
    const run = console(['--check', ...c.args, '-o', wavPath]);
    assert.equal(run.status, 0, run.stderr);
    const laid = qel.layOut({ check: true, ...c.settings });
    assert.ok(laid.tape, JSON.stringify(laid.error));
    assert.deepEqual(Buffer.from(laid.tape.wav()), readFileSync(wavPath));
    laid.tape.delete();
  });
}

test('render gives the WAV file\'s samples as floats, in pieces as whole', () => {
  const tape = layOut({ rate: 48000, baud: 1200, volume: 10 });
  const wav = tape.wav();
  const HeaderSize = 44;
  assert.equal(wav.length - HeaderSize - (tape.length % 2), tape.length);
  const whole = tape.render(0, tape.length);
  assert.equal(whole.length, tape.length);
  for (let i = 0; i < tape.length; i += 997) {
    assert.equal(whole[i] * 128 + 128, wav[HeaderSize + i], `sample ${i}`);
  }
  const piece = tape.render(12345, 1000);
  assert.deepEqual(piece, whole.subarray(12345, 13345));
  assert.equal(tape.render(tape.length - 10, 100).length, 10);
  tape.delete();
});

// A --list row: number, quoted name, kind, bytes, then m:ss twice at the end.
function listRows(output) {
  return output.split('\n').filter((line) => /^\s+\d+\s+"/.test(line)).map((line) => {
    const [, number, name, rest] = line.match(/^\s+(\d+)\s+(".*?")\s+(.*)$/);
    const words = rest.trim().split(/\s+/);
    return { number: Number(number), name, bytes: Number(words[1]), start: words.at(-2), length: words.at(-1) };
  });
}
const minutes = (seconds) => `${Math.floor(seconds / 60)}:${String(Math.floor(seconds % 60)).padStart(2, '0')}`;

test('rows are the rows --list shows', () => {
  const run = console(['--list', casPath]);
  assert.equal(run.status, 0, run.stderr);
  const listed = listRows(run.stdout);
  assert.equal(listed.length, 3);
  const tape = layOut({ rate: 48000, baud: 1200, volume: 10 });
  const rows = tape.rows();
  assert.deepEqual(rows.map((r) => ({ number: r.number, name: r.name, bytes: r.bytes,
    start: minutes(r.start), length: minutes(r.duration) })), listed);
  assert.deepEqual(rows.map((r) => r.kind), ['basic', 'binary', 'ascii']);
  assert.deepEqual(rows[1].addresses, { start: 0xc000, end: 0xc00f, execute: 0xc000 });
  assert.deepEqual(rows.map((r) => r.typing.command), ['CLOAD, then RUN', 'BLOAD"CAS:",R', 'RUN"CAS:"']);
  tape.delete();
});

test('the check\'s rows are those --check --list shows: the checker, then the test signal\'s parts', () => {
  const run = console(['--check', '--list']);
  assert.equal(run.status, 0, run.stderr);
  const listed = listRows(run.stdout);
  const laid = qel.layOut({ check: true, rate: 48000 });
  const rows = laid.tape.rows();
  assert.deepEqual(rows.map((r) => ({ number: r.number, name: r.name, bytes: r.bytes,
    start: minutes(r.start), length: minutes(r.duration) })), listed);
  // The checker and the eleven parts of tape/check_signal.h.
  assert.deepEqual(rows.map((r) => r.kind), ['binary', ...Array(11).fill('test')]);
  assert.equal(rows[0].typing.command, 'BLOAD"CAS:",R');
  assert.ok(rows.slice(1).every((r) => r.typing === undefined));
  laid.tape.delete();
});

test('places are where each file starts, and the file heard there is that file', () => {
  const tape = layOut({ rate: 48000, baud: 1200, volume: 10 });
  const places = tape.places();
  const rows = tape.rows();
  assert.deepEqual(places.map((p) => p.file), [0, 1, 2]);
  for (const place of places) {
    assert.ok(place.sample >= rows[place.file].startSample);
    assert.equal(tape.fileAt(place.sample).index, place.file);
    assert.equal(tape.fileAt(place.sample).name, rows[place.file].name);
  }
  // In the second file's lead-in the console shows what to type for it.
  const typing = tape.typing(places[1].sample);
  assert.deepEqual([typing.file, typing.leadIn, typing.command], [1, true, 'BLOAD"CAS:",R']);
  tape.delete();
});

// Each row: a file and options the console refuses, as the page gives them.
const refusalCases = [
  { what: 'a ROM image of no cartridge size', name: 'bad.rom', bytes: new Uint8Array(100), settings: {}, args: [] },
  { what: 'a file named as a CAS image that holds none', name: 'none.cas', bytes: new Uint8Array(64).fill(1),
    settings: {}, args: [] },
  { what: 'a WAV rate too low for the baud rate', name: 'three.cas', bytes: threeFiles,
    settings: { rate: 8000, baud: 2400 }, args: ['--sample-rate', '8000'], positional: ['2400'] },
];

test('the check refuses a rate too low for its fastest part, in the console\'s words', () => {
  const run = console(['--check', '--sample-rate', '32000', '-o', join(folder, 'refused.wav')]);
  assert.equal(run.status, 2);
  const laid = qel.layOut({ check: true, rate: 32000 });
  assert.equal(laid.tape, undefined);
  assert.equal(laid.error.status, run.status);
  assert.ok(run.stderr.endsWith(laid.error.message), `${run.stderr} / ${laid.error.message}`);
  assert.match(laid.error.message, /^--check needs/);
});

for (const c of refusalCases) {
  test(`a refusal has the console's text and status: ${c.what}`, () => {
    const path = join(folder, c.name);
    writeFileSync(path, c.bytes);
    const run = console([...c.args, '-o', join(folder, 'refused.wav'), path, ...(c.positional ?? [])]);
    assert.notEqual(run.status, 0);
    const laid = qel.layOut({ name: c.name, bytes: c.bytes, mode: 'bsave', ...c.settings });
    assert.equal(laid.tape, undefined);
    assert.equal(laid.error.status, run.status);
    assert.ok(run.stderr.endsWith(laid.error.message), `${run.stderr} / ${laid.error.message}`);
    assert.ok(laid.error.messageJa.length > 0);
  });
}

test('the reader gives the CAS image and the files back from the WAV file\'s samples', () => {
  const wavPath = join(folder, 'read.wav');
  assert.equal(console(['-o', wavPath, casPath]).status, 0);
  const wav = readFileSync(wavPath);
  const HeaderSize = 44;
  const samples = Float32Array.from(wav.subarray(HeaderSize), (s) => (s - 128) / 128);
  const reader = new qel.Reader(48000);
  // In pieces, as a live recording comes.
  const Piece = 40000;
  for (let at = 0; at < samples.length; at += Piece) reader.feed(samples.subarray(at, at + Piece));
  reader.finish();
  assert.deepEqual(reader.cas(), threeFiles);
  assert.equal(reader.status(), 0);
  const rows = reader.rows();
  assert.deepEqual(rows.map((r) => [r.name, r.kind, r.blocks.length]),
    [['"PROG  "', 'basic', 2], ['"CODE  "', 'binary', 2], ['"TEXT  "', 'ascii', 2]]);
  const files = reader.files();
  assert.deepEqual(files.map((f) => f.name), ['PROG.BAS', 'CODE.BIN', 'TEXT.ASC']);
  // A disk BSAVE file: FEh, the three addresses, the bytes.
  assert.deepEqual(files[1].bytes, new Uint8Array([0xfe, ...binary]));
  reader.delete();
});

test('a reader fed nothing finds nothing, as --decode fails on silence', () => {
  const reader = new qel.Reader(48000);
  reader.feed(new Float32Array(48000));
  reader.finish();
  assert.equal(reader.cas().length, 0);
  assert.equal(reader.status(), 1);
  reader.delete();
});
