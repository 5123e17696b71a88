"""What the tests' readers of the program's WAV files share: 8-bit mono
WAV files, and the BIOS-speed blocks in a stretch of samples as the tests'
tape_tool decodes them."""
import os
import subprocess
import tempfile
import wave

CENTRE = 128
BINARY_ID = 0xD0             # a binary's header: ten of them, then its name
ID_REPEATS = 10
ADDRESS_BYTES = 6            # a binary's start, end, execute


class TapeError(Exception):
    """What a file does not hold as it should; the text says what."""


def read_wav(path):
    """(rate, samples) of an 8-bit mono WAV."""
    with wave.open(path, "rb") as wav:
        if wav.getsampwidth() != 1 or wav.getnchannels() != 1:
            raise TapeError(f"{path}: not 8-bit mono")
        return wav.getframerate(), wav.readframes(wav.getnframes())


def write_wav(path, rate, samples):
    with wave.open(path, "wb") as wav:
        wav.setnchannels(1)
        wav.setsampwidth(1)
        wav.setframerate(rate)
        wav.writeframes(bytes(samples))


def decoded_blocks(samples, rate, baud, tool):
    """[bytes] after each tone, as tape_tool reads them; TapeError with its
    complaint where it cannot."""
    with tempfile.NamedTemporaryFile(suffix=".raw", delete=False) as raw:
        raw.write(samples)
    try:
        run = subprocess.run([tool, "decode", raw.name, str(rate), str(baud)],
                             capture_output=True, text=True)
    finally:
        os.unlink(raw.name)
    if run.returncode != 0:
        raise TapeError(run.stderr.strip())
    blocks = []
    for line in run.stdout.splitlines():
        kind, *rest = line.split()
        if kind == "ones":
            blocks.append(bytearray())
        elif kind == "byte" and blocks:
            blocks[-1] += bytes([int(rest[0], 16)]) * int(rest[1][1:])
    return blocks
