#!/usr/bin/env bash
# Degrades a tape's WAV as a cassette, a cable or a sound card would, with
# sox; the steps applied in the order given, the output 16-bit at the
# input's rate and length:
#   hpF     first-order high-pass at F Hz      lpF     first-order low-pass at F Hz
#   volD    a gain of D dB
#   humD    mains hum mixed in, D dB below the signal: 50 Hz and its 150 Hz
#           harmonic 10 dB under it
#   noiseD  white noise mixed in, D dB below the signal
#   invert  the polarity inverted
#   dropS@T silence for S seconds from T seconds on (a dropout)
#   all     hp600,lp8000,vol-12,hum-20,noise-30,invert
# The signal's level is sox's loudest RMS over 50 ms, that of its tones
# rather than of its silences.
#   degrade.sh IN.wav OUT.wav STEP[,STEP...]
set -euo pipefail
in=$1 out=$2 steps=${3//all/hp600,lp8000,vol-12,hum-20,noise-30,invert}
harmonic_db=-10
hum_hz=50
harmonic_hz=150
tone_share=0.5  # of full scale: the hum's two tones add up, and noise is made, without clipping
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# level FILE: the loudest RMS over 50 ms, in dB of full scale.
level() { sox "$1" -n stats 2>&1 | awk '$1 == "RMS" && $2 == "Pk" { print $4 }'; }

# gain FROM TO: the factor that takes a level of FROM dB to TO dB.
gain() { python3 -c 'import sys; print(10 ** ((float(sys.argv[2]) - float(sys.argv[1])) / 20))' "$1" "$2"; }

# synth FILE LIKE SYNTH...: a tone sox synthesises at LIKE's rate and length;
# repeatable (-R), so that a row's noise is the same on every run.
synth() {
  sox -R -D -r "$(soxi -r "$2")" -n -c 1 -b 16 "$1" synth "$(soxi -s "$2")s" "${@:3}"
}

# mixed FILE DB TONE: FILE with TONE mixed in DB below FILE's level; -D: no
# dither, so that what was mixed is all that changed.
mixed() {
  local target
  target=$(python3 -c 'import sys; print(float(sys.argv[1]) + float(sys.argv[2]))' "$(level "$1")" "$2")
  sox -D -m -v 1 "$1" -v "$(gain "$(level "$3")" "$target")" "$3" -b 16 "$work/mixed.wav"
  mv "$work/mixed.wav" "$1"
}

sox -D "$in" -b 16 "$work/signal.wav"
IFS=, read -ra list <<< "$steps"
for step in "${list[@]}"; do
  value=${step##*[a-z]}
  case $step in
    hp*) effect=(highpass -1 "$value") ;;
    lp*) effect=(lowpass -1 "$value") ;;
    vol*) effect=(vol "${value}dB") ;;
    invert) effect=(vol -1) ;;
    drop*)
      IFS=@ read -r seconds from <<< "${step#drop}"
      python3 - "$work/signal.wav" "$seconds" "$from" <<'PYTHON'
import sys, wave
path, seconds, start = sys.argv[1], float(sys.argv[2]), float(sys.argv[3])
with wave.open(path, "rb") as wav:
    params, frames = wav.getparams(), bytearray(wav.readframes(wav.getnframes()))
size = params.sampwidth * params.nchannels
first = min(len(frames), int(start * params.framerate) * size)
last = min(len(frames), int((start + seconds) * params.framerate) * size)
frames[first:last] = bytes(last - first)  # 16-bit: 0 is the centre line
with wave.open(path, "wb") as wav:
    wav.setparams(params)
    wav.writeframes(bytes(frames))
PYTHON
      continue
      ;;
    hum*)
      synth "$work/mains.wav" "$work/signal.wav" sine $hum_hz vol $tone_share
      synth "$work/harmonic.wav" "$work/signal.wav" sine $harmonic_hz vol $tone_share
      sox -D -m -v 1 "$work/mains.wav" -v "$(gain 0 $harmonic_db)" "$work/harmonic.wav" "$work/hum.wav"
      mixed "$work/signal.wav" "$value" "$work/hum.wav"
      continue
      ;;
    noise*)
      synth "$work/noise.wav" "$work/signal.wav" whitenoise vol $tone_share
      mixed "$work/signal.wav" "$value" "$work/noise.wav"
      continue
      ;;
    *) echo "degrade.sh: unknown step $step" >&2; exit 2 ;;
  esac
  sox -D "$work/signal.wav" -b 16 "$work/next.wav" "${effect[@]}"
  mv "$work/next.wav" "$work/signal.wav"
done
mv "$work/signal.wav" "$out"
