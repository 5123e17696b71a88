#!/usr/bin/python3
"""The page in a real browser: headless chromium plays through the private
PulseAudio server the caller started (tests/web/web_env.sh), and what its
sink's monitor records is held against what the console program makes of
the same file with the same settings.

Usage: page_cases.py URL WORK BIN_DIR [CASE...]
With QEL_WEB_SCREENSHOTS=DIR the screens case leaves its PNGs in DIR."""
import asyncio
import json
import os
import random
import subprocess
import sys
import threading
import wave

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from cdp import Browser, Failure  # noqa: E402

URL, WORK, BIN = sys.argv[1:4]
WANTED = sys.argv[4:]
HERE = os.path.dirname(os.path.abspath(__file__))
MSX_CAS = os.path.join(HERE, '..', 'e2e', 'msx_cas.py')
RATE = 48000
SINK = os.environ.get('QEL_SOUND_SINK', 'nullweb')
CENTRE = 0x80
# The capture begins before Play and ends this long after the tape should.
CAPTURE_MARGIN_SECONDS = 3
# The pause before each later file of an image, as the page and the console
# default to.
PAUSE_SECONDS = 2
# Seconds a pause is held in the case of the keys.
HELD_SECONDS = 2
# The cartridge header, and the sizes of the two ROMs played.
ROM_MARK = b'AB'
ROM_BYTES = 8192
TURBO_ROM_BYTES = 16384
BYTES_PER_FLOAT = 4


def run(*command, **options):
    return subprocess.run(command, check=True, capture_output=True, **options)


def wav_samples(path):
    with wave.open(path, 'rb') as recording:
        assert recording.getsampwidth() == 1 and recording.getnchannels() == 1
        return recording.readframes(recording.getnframes())


def write_wav(path, samples):
    with wave.open(path, 'wb') as recording:
        recording.setnchannels(1)
        recording.setsampwidth(1)
        recording.setframerate(RATE)
        recording.writeframes(samples)


class Capture:
    """The sink's monitor, a fixed number of seconds of it, in float as the
    sink holds it, turned into the 8-bit samples the console program writes
    (the core's float is the 8-bit sample less 128, over 128)."""

    def __init__(self, seconds):
        self.wanted = int(seconds * RATE) * BYTES_PER_FLOAT
        self.process = subprocess.Popen(
            ['parec', '-d', f'{SINK}.monitor', '--format=float32le', f'--rate={RATE}', '--channels=1',
             '--latency-msec=20'], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        self.data = bytearray()
        self.thread = threading.Thread(target=self.read)
        self.thread.start()

    def read(self):
        while len(self.data) < self.wanted:
            block = self.process.stdout.read(min(65536, self.wanted - len(self.data)))
            if not block:
                break
            self.data += block
        self.process.terminate()
        self.process.wait()

    def samples(self):
        self.thread.join()
        import array
        floats = array.array('f')
        floats.frombytes(bytes(self.data[:len(self.data) // BYTES_PER_FLOAT * BYTES_PER_FLOAT]))
        return bytes(min(255, max(0, round(value * 128) + CENTRE)) for value in floats)


def strip(samples):
    """The samples from the first that is not the centre line to the last."""
    first = next((i for i, s in enumerate(samples) if s != CENTRE), len(samples))
    last = len(samples) - next((i for i, s in enumerate(reversed(samples)) if s != CENTRE), len(samples))
    return samples[first:last]


def common_prefix(a, b):
    low, high = 0, min(len(a), len(b))
    while low < high:  # the longest prefix, by halves: the samples are many
        middle = (low + high + 1) // 2
        if a[:middle] == b[:middle]:
            low = middle
        else:
            high = middle - 1
    return low


def centre_run(samples, at):
    end = at
    while end < len(samples) and samples[end] == CENTRE:
        end += 1
    return end - at


def sound_after_pause(samples, at):
    """The first sample after the first pause between files from at on: a
    second or more of the centre line."""
    pause = bytes([CENTRE]) * RATE
    start = samples.index(pause, at)
    return start + centre_run(samples, start)


def decode(samples, name, *options):
    """The console program's --decode of the samples: the CAS image, the table."""
    wav = os.path.join(WORK, f'{name}.wav')
    cas = os.path.join(WORK, f'{name}.out.cas')
    write_wav(wav, samples)
    for leftover in (cas,):
        if os.path.exists(leftover):
            os.remove(leftover)
    done = subprocess.run([f'{BIN}/qelbsave', *options, '--decode', wav, cas], capture_output=True,
                          env={**os.environ, 'LANGUAGE': 'en'})
    table = done.stdout.decode()
    if done.returncode != 0:
        raise Failure(f'{name}: --decode of the capture: status {done.returncode}\n{table}{done.stderr.decode()}')
    return open(cas, 'rb').read(), table


def console_wav(name, *arguments):
    out = os.path.join(WORK, f'{name}.console.wav')
    run(f'{BIN}/qelbsave', '-o', out, *arguments)
    return out


class Fixtures:
    def __init__(self):
        def path(name):
            return os.path.join(WORK, name)
        self.path = path
        # The three kinds of file, as a user keeps them (tests/e2e/record_cases.sh).
        open(path('sample.bas'), 'wb').write(bytes.fromhex('ff0b800a00912248492200118014008100 0000'.replace(' ', '')))
        code = bytes((i * 37 + i // 256) % 256 for i in range(256))
        open(path('sample.bin'), 'wb').write(bytes.fromhex('fe00c0ffc000c0') + code)
        text = ''.join(f'{n} PRINT "LINE {n}"\r\n' for n in range(10, 110, 10)).encode()
        open(path('sample.txt'), 'wb').write(text)
        files = [('CSAVE', 'sample.bas', 'basic1'), ('BSAVE', 'sample.bin', 'code'), ('SAVE', 'sample.txt', 'text')]
        self.files = files
        self.cas('three.cas', files)
        self.cas('first_last.cas', [files[0], files[2]])
        random.seed(7)
        rom = bytearray(ROM_MARK + bytes([0x10, 0x40]) + bytes(ROM_BYTES - 4))
        rom[16:1024] = bytes(random.randrange(256) for _ in range(16, 1024))
        open(path('GAME.ROM'), 'wb').write(rom)
        phrase = b'10 PRINT "TURBO": GOTO 10 '
        turbo = ROM_MARK + bytes([0x10, 0x40]) + bytes(
            random.randrange(256) if i // 4096 % 2 else phrase[i % len(phrase)] for i in range(4, TURBO_ROM_BYTES))
        open(path('TURBOR.ROM'), 'wb').write(turbo)
        open(path('broken.cas'), 'wb').write(b'not a tape image at all')

    def cas(self, name, files):
        arguments = []
        for mode, file, tape_name in files:
            arguments += [mode, self.path(file), tape_name]
        run('python3', MSX_CAS, self.path(name), *arguments)


class Session:
    """One browser and its page, the page opened anew for every case."""

    def __init__(self, name, flags=()):
        profile = os.path.join(WORK, f'profile-{name}')
        os.makedirs(profile)
        self.browser = Browser(profile, flags)

    async def start(self):
        self.page = await self.browser.page()
        await self.page.send('Runtime.enable')
        # Every AudioContext the page makes, within the test's reach.
        await self.page.send('Page.addScriptToEvaluateOnNewDocument', source="""
            window.qelContexts = [];
            const Original = window.AudioContext;
            window.AudioContext = class extends Original {
              constructor(...args) { super(...args); window.qelContexts.push(this); }
            };""")
        return self.page

    async def close(self):
        await self.page.browser.close()
        await self.page.close()
        self.browser.close()


async def set_fields(page, settings):
    for key, value in settings.items():
        await page.evaluate(f"""(() => {{ const e = document.getElementById('{key}');
            if (e.type === 'checkbox') e.checked = {json.dumps(value)}; else e.value = {json.dumps(str(value))};
            e.dispatchEvent(new Event('change')); }})()""")


async def load(page, file, settings=None):
    await page.open(URL)
    await set_fields(page, settings or {})
    await page.set_file('#file-input', file)
    await page.wait_for("document.querySelectorAll('#list tbody tr').length > 0 || "
                        "document.getElementById('message').textContent !== ''", 10, 'the list')


async def play_and_capture(page, seconds, during=None):
    capture = Capture(seconds)
    await asyncio.sleep(0.5)
    await page.click('#play')
    if during:
        await during()
    await asyncio.to_thread(capture.thread.join)
    return capture.samples()


def text_of(page, selector):
    return page.evaluate(f"document.querySelector({json.dumps(selector)}).textContent")


def list_rows(arguments):
    """The rows of the console program's --list: each file's line."""
    out = run(f'{BIN}/qelbsave', '--list', *arguments, env={**os.environ, 'LANGUAGE': 'en'}).stdout.decode()
    return [line for line in out.splitlines() if line[:3].strip().isdigit()]


async def page_rows(page):
    return await page.evaluate("[...document.querySelectorAll('#list tbody tr')].map("
                               "r => [...r.cells].map(c => c.textContent))")


def seconds_of(text):
    minutes, seconds = text.split(':')
    return int(minutes) * 60 + int(seconds)


def tape_seconds(arguments):
    """The whole tape's length by --list: the last file's place and length."""
    fields = list_rows(arguments)[-1].split()
    return seconds_of(fields[-2]) + seconds_of(fields[-1]) + 1


def normal(text):
    return ' '.join(text.split())


async def case_list(session, fx):
    """The list's rows and the lines under them say what --list says."""
    page = session.page
    for file, arguments in (('three.cas', []), ('GAME.ROM', [])):
        await load(page, fx.path(file))
        rows = await page_rows(page)
        out = run(f'{BIN}/qelbsave', '--list', *arguments, fx.path(file),
                  env={**os.environ, 'LANGUAGE': 'en'}).stdout.decode().splitlines()[1:]
        expected = [normal(line) for line in out if line.strip()]
        shown = [normal(' '.join(cell for cell in row if cell)) for row in rows]
        if shown != expected:
            raise Failure(f'{file}: the rows differ from --list:\n' + '\n'.join(shown) + '\n--list:\n' +
                          '\n'.join(expected))


async def case_play(session, fx):
    """Play: the capture is the console's WAV sample for sample, and decodes
    to the image's blocks."""
    page = session.page
    await load(page, fx.path('three.cas'))
    expected = strip(wav_samples(console_wav('three', fx.path('three.cas'))))
    samples = await play_and_capture(page, tape_seconds([fx.path('three.cas')]) + CAPTURE_MARGIN_SECONDS)
    heard = strip(samples)
    if heard != expected:
        same = common_prefix(heard, expected)
        raise Failure(f'the capture differs from the WAV at sample {same} of {len(expected)} '
                      f'(captured {len(heard)})')
    cas, _ = decode(samples, 'play')
    if cas != open(fx.path('three.cas'), 'rb').read():
        raise Failure('the capture decodes to another CAS image')
    state = await text_of(page, '#progress-state')
    if state != 'end':
        raise Failure(f'the progress line ends in [{state}], not end')


async def case_keys(session, fx):
    """Pause holds the centre line until Space; → skips from the second
    file's lead-in to the third: the capture is the tape with one held
    silence and the second file left out, and decodes to files 1 and 3."""
    page = session.page
    await load(page, fx.path('three.cas'))
    rows = await page.evaluate("[...document.querySelectorAll('#list tr.file')].map(r => r.cells[7].textContent)")
    second, third = seconds_of(rows[1]), seconds_of(rows[2])

    async def during():
        await asyncio.sleep(3)  # into the first file's header block
        await page.click('#pause-button')
        await page.wait_for("document.getElementById('progress-state').textContent === 'paused'", 10, 'paused')
        await asyncio.sleep(HELD_SECONDS)
        await page.key(' ')
        await page.wait_for("document.getElementById('progress-state').textContent === ''", 5, 'the resume')
        await page.wait_for("document.querySelector('#progress-file').textContent.startsWith('file 2')", 30,
                            'the second file')
        # Past the pause before it, which → would only cut short.
        await asyncio.sleep(PAUSE_SECONDS + 1)
        await page.key('ArrowRight')
        await page.wait_for("document.querySelector('#progress-file').textContent.startsWith('file 3')", 5,
                            'the third file')

    seconds = tape_seconds([fx.path('three.cas')]) - (third - second) + HELD_SECONDS + CAPTURE_MARGIN_SECONDS
    samples = await play_and_capture(page, seconds, during)
    expected = strip(wav_samples(console_wav('three', fx.path('three.cas'))))
    heard = strip(samples)
    # Up to the pause the tape as it is; then the silence it waits in, longer
    # by the hold.
    at = common_prefix(heard, expected)
    held = centre_run(heard, at) - centre_run(expected, at)
    if held < (HELD_SECONDS - 0.5) * RATE:
        raise Failure(f'the pause held {held / RATE:.2f} s of silence, not {HELD_SECONDS} s')
    resumed = heard[at + held:]
    # Then the second file up to the skip, and the third file from its
    # lead-in, the first sound after the pause that opens its row's place.
    lead_in = sound_after_pause(expected, third * RATE)
    rest = expected[lead_in:]
    before_skip = len(resumed) - len(rest)
    if before_skip < 0 or resumed[before_skip:] != rest:
        raise Failure('after the skip the capture is not the third file from its lead-in to the end '
                      f'(lead-in at {lead_in / RATE:.2f} s, resumed at {at / RATE:.2f} s, '
                      f'{len(resumed) / RATE:.2f} s of it)')
    if resumed[:before_skip] != expected[at:at + before_skip]:
        raise Failure('between the pause and the skip the capture is not the tape')
    if not second * RATE < at + before_skip < third * RATE:
        raise Failure(f'the skip came at {(at + before_skip) / RATE:.2f} s, not in the second file')
    cas, _ = decode(samples, 'keys')
    if cas != open(fx.path('first_last.cas'), 'rb').read():
        raise Failure('the capture does not decode to the first and third files')


async def case_back(session, fx):
    """← goes back to the start of the file heard, or within its first 2 s
    to the file before; Home to the tape's start: the progress line says
    where the play went."""
    page = session.page
    await load(page, fx.path('three.cas'))
    rows = await page.evaluate("[...document.querySelectorAll('#list tr.file')].map(r => r.cells[7].textContent)")
    second = seconds_of(rows[1])

    async def heard():
        time = (await text_of(page, '#progress-time')).split('/')[0]
        return (await text_of(page, '#progress-file')), seconds_of(time)

    async def after(key, file, low, high):
        await page.key(key)
        await asyncio.sleep(0.5)
        where = await heard()
        if not (where[0].startswith(file) and low <= where[1] <= high):
            raise Failure(f'{key}: the play went to {where}, not to {file} at {low} to {high} s')

    await page.click('#play')
    await page.wait_for("document.querySelector('#progress-file').textContent.startsWith('file 2')", 30,
                        'the second file')
    # 4 s into the second file's lead-in: back to its start, after its pause.
    await asyncio.sleep(PAUSE_SECONDS + 4)
    await after('ArrowLeft', 'file 2', second + PAUSE_SECONDS, second + PAUSE_SECONDS + 1)
    # At once again: within its first 2 s, so to the first file.
    await after('ArrowLeft', 'file 1', 0, 1)
    await asyncio.sleep(3)
    await after('Home', 'file 1', 0, 1)
    await page.click('#stop')


async def downloads_to(page, name):
    """A folder of its own that the page's downloads go to."""
    folder = os.path.join(WORK, name)
    os.makedirs(folder)
    await page.browser.send('Browser.setDownloadBehavior', behavior='allow', downloadPath=folder,
                            eventsEnabled=True)
    return folder


async def saved_wav(page, folder, name):
    """Save WAV clicked: the path of the file it downloads, once whole."""
    for leftover in os.listdir(folder):
        os.remove(os.path.join(folder, leftover))
    await page.click('#save-wav')
    wav = os.path.join(folder, name)
    for _ in range(200):
        if os.path.exists(wav) and not any(f.endswith('.crdownload') for f in os.listdir(folder)):
            return wav
        await asyncio.sleep(0.05)
    raise Failure(f'{name}: no download ({os.listdir(folder)})')


async def case_wav(session, fx):
    """Save WAV downloads what qelbsave -o writes with the same settings."""
    page = session.page
    folder = await downloads_to(page, 'downloads-wav')
    for name, settings, arguments in (
            ('three.cas', {}, []),
            ('three.cas', {'baud': 2400, 'volume': 20, 'invert': True, 'pause': 1},
             ['--invert', '--pause', '1']),
            ('sample.bin', {'mode': 'bsave', 'baud': 2400}, []),
            ('TURBOR.ROM', {'turbo': 8000}, ['--turbo', '8000'])):
        await load(page, fx.path(name), settings)
        wav = await saved_wav(page, folder, os.path.splitext(name)[0] + '.wav')
        positional = [str(settings.get('baud', 1200) // 1200), str(settings.get('volume', 10))]
        console = console_wav('saved', *arguments, fx.path(name), *positional)
        if open(wav, 'rb').read() != open(console, 'rb').read():
            raise Failure(f'{name} {settings}: Save WAV differs from qelbsave -o {arguments} {positional}')


async def case_check(session, fx):
    """The setup check's button lays out the tape of --check with the
    volume and polarity set: its list is --check --list's, its progress
    line says what to type, and Save WAV is what --check -o writes."""
    page = session.page
    folder = await downloads_to(page, 'downloads-check')
    out = run(f'{BIN}/qelbsave', '--check', '--list', env={**os.environ, 'LANGUAGE': 'en'}).stdout.decode()
    expected = [normal(line) for line in out.splitlines()[1:] if line.strip()]
    for settings, arguments in (({}, []), ({'volume': 20, 'invert': True}, ['--volume', '20', '--invert'])):
        await page.open(URL)
        await set_fields(page, settings)
        await page.click('#check-button')
        await page.wait_for("document.querySelectorAll('#list tbody tr').length > 0 || "
                            "document.getElementById('message').textContent !== ''", 10, 'the list')
        shown = [normal(' '.join(cell for cell in row if cell)) for row in await page_rows(page)]
        if shown != expected:
            raise Failure(f'{settings}: the check\'s rows differ from --check --list:\n' + '\n'.join(shown) +
                          '\n--list:\n' + '\n'.join(expected))
        typing = await text_of(page, '#progress-typing')
        if typing != 'Type on the MSX: BLOAD"CAS:",R':
            raise Failure(f'the progress line says [{typing}]')
        wav = await saved_wav(page, folder, 'check.wav')
        console = os.path.join(WORK, 'check.console.wav')
        run(f'{BIN}/qelbsave', '--check', *arguments, '-o', console)
        if open(wav, 'rb').read() != open(console, 'rb').read():
            raise Failure(f'{settings}: Save WAV differs from qelbsave --check {arguments} -o')


async def case_rom(session, fx):
    """A ROM image at 2400 baud plays: its capture decodes to what the
    console's WAV of it decodes to."""
    page = session.page
    await load(page, fx.path('GAME.ROM'), {'baud': 2400})
    samples = await play_and_capture(page, tape_seconds([fx.path('GAME.ROM'), '2']) + CAPTURE_MARGIN_SECONDS)
    cas, _ = decode(samples, 'rom')
    console, _ = decode(wav_samples(console_wav('rom', fx.path('GAME.ROM'), '2')), 'rom-console')
    if cas != console:
        raise Failure('the ROM\'s capture decodes otherwise than its WAV')


async def case_turbo(session, fx):
    """A ROM as a turbo tape plays: its capture gives the ROM back."""
    page = session.page
    await load(page, fx.path('TURBOR.ROM'), {'turbo': 6000})
    samples = await play_and_capture(page, tape_seconds(['--turbo', fx.path('TURBOR.ROM')]) + CAPTURE_MARGIN_SECONDS)
    folder = os.path.join(WORK, 'turbo-files')
    decode(samples, 'turbo', '--extract', folder)
    if open(os.path.join(folder, 'TURBOR.ROM'), 'rb').read() != open(fx.path('TURBOR.ROM'), 'rb').read():
        raise Failure('the turbo tape\'s capture does not give the ROM back')


async def case_gap(session, fx):
    """The sound stopped under the page (as a locked screen stops it): the
    play ends with the console's message of a gap, naming the file, and Play
    starts again at that file."""
    page = session.page
    await load(page, fx.path('three.cas'))
    await page.click('#play')
    await page.wait_for("document.querySelector('#progress-file').textContent.startsWith('file 2')", 30,
                        'the second file')
    await asyncio.sleep(1)
    await page.evaluate("qelContexts[0].suspend()")
    message = await page.wait_for("document.getElementById('message').textContent", 5, 'the message')
    if not message.startswith('The sound broke off near 0:') or 'in file 2 ["code  "]' not in message:
        raise Failure(f'the gap\'s message: [{message}]')
    # The progress line now shows where Play goes on: the second file's
    # lead-in, after the pause its row's place begins with.
    shown = (await text_of(page, '#progress-time')).split('/')[0]
    rows = await page.evaluate("[...document.querySelectorAll('#list tr.file')].map(r => r.cells[7].textContent)")
    if not 0 <= seconds_of(shown) - seconds_of(rows[1]) <= PAUSE_SECONDS:
        raise Failure(f'after the gap the play would start at {shown}, not at the second file ({rows[1]})')


async def case_refusal(session, fx):
    """A file named .cas that is none: the core's refusal, and nothing to play."""
    page = session.page
    await load(page, fx.path('broken.cas'))
    message = await text_of(page, '#message')
    if 'is no CAS image' not in message:
        raise Failure(f'the refusal: [{message}]')
    if not await page.evaluate("document.getElementById('play').disabled"):
        raise Failure('Play is offered for a file that holds no tape')


async def case_screens(session, fx):
    """At a phone's size and a desktop's nothing runs off the screen's side;
    the screenshots for the README."""
    page = session.page
    folder = os.environ.get('QEL_WEB_SCREENSHOTS') or WORK
    await load(page, fx.path('three.cas'))
    # Shown as it plays, the second file's line under the bar.
    await page.click('#play')
    await page.wait_for("document.querySelector('#progress-file').textContent.startsWith('file 2')", 30,
                        'the second file')
    await asyncio.sleep(PAUSE_SECONDS + 1)
    for name, width, height, mobile in (('web-phone.png', 390, 844, True), ('web-desktop.png', 1280, 800, False)):
        await page.send('Emulation.setDeviceMetricsOverride', width=width, height=height,
                        deviceScaleFactor=2 if mobile else 1, mobile=mobile)
        await asyncio.sleep(0.3)
        wide = await page.evaluate('document.documentElement.scrollWidth')
        if wide > width:
            raise Failure(f'{name}: the page is {wide} px wide on a screen of {width}')
        await page.screenshot(os.path.join(folder, name), width, height, mobile)
    await page.send('Emulation.clearDeviceMetricsOverride')
    await page.click('#stop')


async def case_japanese(session, fx):
    """A browser whose first language is Japanese gets the page in Japanese,
    the list's lines as the Japanese --list words them."""
    page = session.page
    await page.send('Emulation.setUserAgentOverride', userAgent='Mozilla/5.0', acceptLanguage='ja-JP,ja')
    await load(page, fx.path('three.cas'))
    title = await text_of(page, 'h1')
    out = run(f'{BIN}/qelbsave', '--list', fx.path('three.cas'),
              env={**os.environ, 'LANGUAGE': 'ja', 'LANG': 'ja_JP.UTF-8'}).stdout.decode().splitlines()
    detail = await text_of(page, '#list tr.detail')
    await page.send('Emulation.setUserAgentOverride', userAgent='Mozilla/5.0', acceptLanguage='en')
    if 'MSXのカセット信号' not in title:
        raise Failure(f'the title in Japanese: [{title}]')
    if normal(detail) != normal(out[2]):
        raise Failure(f'the first file\'s line: [{detail}], --list: [{out[2]}]')


async def case_offline(session, fx):
    """Once loaded, the page comes again with the network gone, and plays."""
    page = session.page
    await page.open(URL)
    await page.wait_for("navigator.serviceWorker.ready.then(r => !!r.active)", 10, 'the service worker')
    await page.send('Network.enable')
    await page.send('Network.emulateNetworkConditions', offline=True, latency=0, downloadThroughput=-1,
                    uploadThroughput=-1)
    try:
        await page.open(URL)
        await page.set_file('#file-input', fx.path('three.cas'))
        await page.wait_for("document.querySelectorAll('#list tr.file').length === 3", 10, 'the list offline')
    finally:
        await page.send('Network.emulateNetworkConditions', offline=False, latency=0, downloadThroughput=-1,
                        uploadThroughput=-1)


async def case_microphone(_session, fx):
    """A fake microphone playing the console's WAV of the image: Record
    gives the CAS image back, and the files in it."""
    recording = os.path.join(WORK, 'microphone.wav')
    samples = wav_samples(console_wav('microphone', fx.path('three.cas')))
    # Silence after it, so that the recording ends in silence before the
    # fake device plays the file again from its start; the stop falls in
    # its middle, seconds clear of either end for a loaded machine's delays.
    trailing = 8 * RATE
    write_wav(recording, samples + bytes([CENTRE]) * trailing)
    session = Session('microphone', ['--use-fake-device-for-media-stream', '--use-fake-ui-for-media-stream',
                                     f'--use-file-for-fake-audio-capture={recording}'])
    page = await session.start()
    folder = os.path.join(WORK, 'downloads-recording')
    os.makedirs(folder)
    try:
        await page.browser.send('Browser.setDownloadBehavior', behavior='allow', downloadPath=folder)
        await page.open(URL)
        await page.click('#record')
        await page.wait_for("!document.getElementById('record-stop').disabled", 10, 'the recording')
        await asyncio.sleep(len(samples) / RATE + 4)
        await page.click('#record-stop')
        await page.wait_for("document.querySelectorAll('#downloads button').length > 0 || "
                            "document.getElementById('record-message').textContent", 10, 'the files found')
        names = await page.evaluate("[...document.querySelectorAll('#downloads button')].map(b => b.dataset.download)")
        for name in names:
            await page.click(f'#downloads button[data-download="{name}"]')
        for _ in range(100):
            if all(os.path.exists(os.path.join(folder, name)) for name in names):
                break
            await asyncio.sleep(0.05)
        cas = os.path.join(folder, 'recording.cas')
        if not os.path.exists(cas) or open(cas, 'rb').read() != open(fx.path('three.cas'), 'rb').read():
            message = await text_of(page, '#record-message')
            raise Failure(f'the recording does not give the CAS image back ({names}, [{message}])')
        rows = await page.evaluate("document.querySelectorAll('#found tbody tr').length")
        if rows != 3:
            raise Failure(f'the table of files found has {rows} rows')
    finally:
        await session.close()


CASES = {'list': case_list, 'play': case_play, 'keys': case_keys, 'back': case_back, 'wav': case_wav,
         'check': case_check, 'rom': case_rom, 'turbo': case_turbo, 'gap': case_gap, 'refusal': case_refusal,
         'screens': case_screens,
         'japanese': case_japanese, 'offline': case_offline, 'microphone': case_microphone}


async def main():
    fx = Fixtures()
    session = Session('main')
    await session.start()
    failed = []
    try:
        for name in WANTED or CASES:
            try:
                await CASES[name](session, fx)
                print(f'ok {name}', flush=True)
            except (Failure, subprocess.CalledProcessError, OSError) as error:
                failed.append(name)
                print(f'FAIL {name}: {error}', flush=True)
    finally:
        await session.close()
    print(f'{len(failed)} of {len(WANTED or CASES)} cases failed' if failed else 'all cases passed')
    return 1 if failed else 0


sys.exit(asyncio.run(main()))
