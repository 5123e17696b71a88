// The page's API under node: how long laying out and rendering take for a
// 32 KiB ROM's tape (BIOS speed and turbo) and for five minutes of tape.
// Run: QEL_WASM_DIR=build/wasm node bench/web_bench.mjs (after tools/web.sh test).
import { createRequire } from 'node:module';
import { resolve } from 'node:path';
import { performance } from 'node:perf_hooks';

const createQel = createRequire(import.meta.url)(resolve(process.env.QEL_WASM_DIR, 'web', 'qel_node.cjs'));
const qel = await createQel();
const Rate = 48000;
const Runs = 5;

// A cartridge's header: "AB", then its start at 4010h; the rest of it
// bytes that do not pack.
function rom(size) {
  const bytes = new Uint8Array(size);
  let state = 12345;
  for (let i = 0; i < size; ++i) {
    state = (state * 1103515245 + 12345) >>> 0;
    bytes[i] = state >>> 24;
  }
  bytes.set([0x41, 0x42, 0x10, 0x40]);
  return bytes;
}

// A binary that plays for about the seconds asked at 1200 baud: eleven
// bits a byte.
function binary(seconds) {
  const length = Math.floor((seconds * 1200) / 11);
  const bytes = new Uint8Array(7 + length);
  bytes.set([0xfe, 0x00, 0x90, (0x9000 + length - 1) & 0xff, (0x9000 + length - 1) >> 8, 0x00, 0x90]);
  return bytes;
}

function measure(what, settings) {
  let layOut = Infinity, render = Infinity, seconds = 0;
  for (let run = 0; run < Runs; ++run) {
    const start = performance.now();
    const { tape, error } = qel.layOut({ rate: Rate, baud: 1200, volume: 10, mode: 'bsave', ...settings });
    if (error) throw new Error(error.message);
    const laid = performance.now();
    tape.render(0, tape.length);
    const rendered = performance.now();
    layOut = Math.min(layOut, laid - start);
    render = Math.min(render, rendered - laid);
    seconds = tape.length / tape.rate;
    tape.delete();
  }
  console.log(`${what}: ${seconds.toFixed(1)} s of tape, laid out in ${layOut.toFixed(1)} ms, ` +
    `rendered in ${render.toFixed(1)} ms (best of ${Runs})`);
}

measure('32 KiB ROM at 1200 baud', { name: 'game.rom', bytes: rom(32768) });
measure('32 KiB ROM, --turbo 6000', { name: 'game.rom', bytes: rom(32768), turbo: 6000 });
measure('five minutes of a binary at 1200 baud', { name: 'long.bin', bytes: binary(300) });
