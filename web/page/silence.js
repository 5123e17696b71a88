// Where a pause may begin: the silence before a block, which the core
// renders as the centre line (0) and nothing else does for as long: every
// tone and byte swings at the volume. Holding there is what the MSX sees
// between any two blocks, so it waits.

// The shortest run of the centre line taken for a block's silence; the
// silence before a block lasts about 0.8 s.
const SILENCE_SECONDS = 0.2;
// Seconds of tape looked at per render.
const LOOK_SECONDS = 2;

// The first tape sample from `from` on that begins (or lies in) a silence,
// or null when none is left: a pause during the last block has no block to
// wait for.
export function nextSilence(tape, from) {
  const needed = Math.round(SILENCE_SECONDS * tape.rate);
  const step = Math.round(LOOK_SECONDS * tape.rate);
  let runStart = from;
  let run = 0;
  for (let at = from; at < tape.length; at += step) {
    const samples = tape.render(at, Math.min(step, tape.length - at));
    for (let i = 0; i < samples.length; ++i) {
      if (samples[i] !== 0) {
        run = 0;
        continue;
      }
      if (run === 0) runStart = at + i;
      if (++run === needed) return runStart;
    }
  }
  return null;
}
