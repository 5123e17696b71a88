"""A headless chromium driven over its DevTools protocol: started with a
fresh profile of its own, its page reached through the port it writes in
that profile, commands sent and events awaited over WebSockets."""
import asyncio
import base64
import json
import os
import subprocess
import time
import urllib.request

# The flags of a quiet, hermetic headless browser that plays sound at once.
FLAGS = ['--headless=new', '--disable-gpu', '--no-first-run', '--disable-background-networking',
         '--disable-component-update', '--disable-sync', '--autoplay-policy=no-user-gesture-required',
         '--remote-debugging-port=0', '--no-default-browser-check']
# How long the browser is given to start and to say its port.
START_SECONDS = 30
POLL_SECONDS = 0.05
# Key codes the page's keys are sent with.
KEY_CODES = {' ': (32, 'Space'), 'ArrowLeft': (37, 'ArrowLeft'), 'ArrowRight': (39, 'ArrowRight'),
             'Home': (36, 'Home')}


class Failure(Exception):
    pass


class Browser:
    def __init__(self, profile, extra_flags=()):
        flags = FLAGS + list(extra_flags) + [f'--user-data-dir={profile}']
        if os.geteuid() == 0:
            flags.append('--no-sandbox')
        self.log = open(os.path.join(profile + '.log'), 'wb')
        self.process = subprocess.Popen(['chromium', *flags, 'about:blank'], stdout=self.log,
                                        stderr=subprocess.STDOUT)
        port_file = os.path.join(profile, 'DevToolsActivePort')
        deadline = time.monotonic() + START_SECONDS
        while not (os.path.exists(port_file) and open(port_file).read().count('\n') >= 1):
            if time.monotonic() > deadline or self.process.poll() is not None:
                raise Failure('chromium did not start (its log: %s.log)' % profile)
            time.sleep(POLL_SECONDS)
        self.port = int(open(port_file).read().split()[0])

    def endpoint(self, what):
        with urllib.request.urlopen(f'http://127.0.0.1:{self.port}/json/{what}') as answer:
            return json.load(answer)

    async def page(self):
        import websockets
        pages = [entry for entry in self.endpoint('list') if entry['type'] == 'page']
        page = Page(await websockets.connect(pages[0]['webSocketDebuggerUrl'], max_size=None))
        browser = Page(await websockets.connect(self.endpoint('version')['webSocketDebuggerUrl'],
                                                max_size=None))
        page.browser = browser
        return page

    def close(self):
        self.process.terminate()
        try:
            self.process.wait(10)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
        self.log.close()


class Page:
    def __init__(self, socket):
        self.socket = socket
        self.next_id = 0
        self.answers = {}
        self.events = []
        self.reader = asyncio.get_event_loop().create_task(self.read())

    async def read(self):
        import websockets
        try:
            async for text in self.socket:
                message = json.loads(text)
                if 'id' in message:
                    self.answers[message['id']].set_result(message)
                else:
                    self.events.append(message)
        except websockets.exceptions.ConnectionClosed:
            pass  # the browser has gone: nothing more comes

    async def send(self, method, **params):
        self.next_id += 1
        answer = asyncio.get_event_loop().create_future()
        self.answers[self.next_id] = answer
        await self.socket.send(json.dumps({'id': self.next_id, 'method': method, 'params': params}))
        message = await asyncio.wait_for(answer, 60)
        if 'error' in message:
            raise Failure(f'{method}: {message["error"]}')
        return message['result']

    async def evaluate(self, expression):
        result = await self.send('Runtime.evaluate', expression=expression, awaitPromise=True,
                                 returnByValue=True)
        if 'exceptionDetails' in result:
            raise Failure(f'{expression}: {result["exceptionDetails"]}')
        return result['result'].get('value')

    async def wait_for(self, expression, seconds, what=None):
        deadline = time.monotonic() + seconds
        while True:
            value = await self.evaluate(expression)
            if value:
                return value
            if time.monotonic() > deadline:
                raise Failure(f'waited {seconds} s for {what or expression}')
            await asyncio.sleep(POLL_SECONDS)

    async def open(self, url):
        await self.send('Page.enable')
        await self.send('Page.navigate', url=url)
        await self.wait_for("document.body && document.body.dataset.ready === 'yes'", 30, 'the page')

    async def set_file(self, selector, path):
        document = await self.send('DOM.getDocument')
        node = await self.send('DOM.querySelector', nodeId=document['root']['nodeId'], selector=selector)
        await self.send('DOM.setFileInputFiles', nodeId=node['nodeId'], files=[path])

    async def click(self, selector):
        box = await self.evaluate(
            f"(() => {{ const e = document.querySelector({json.dumps(selector)}); e.scrollIntoView();"
            " const r = e.getBoundingClientRect(); return [r.x + r.width / 2, r.y + r.height / 2]; })()")
        for kind in ('mousePressed', 'mouseReleased'):
            await self.send('Input.dispatchMouseEvent', type=kind, x=box[0], y=box[1], button='left',
                            clickCount=1)

    async def key(self, key):
        code, name = KEY_CODES[key]
        for kind in ('keyDown', 'keyUp'):
            await self.send('Input.dispatchKeyEvent', type=kind, key=key, code=name,
                            windowsVirtualKeyCode=code, nativeVirtualKeyCode=code)

    async def screenshot(self, path, width, height, mobile):
        await self.send('Emulation.setDeviceMetricsOverride', width=width, height=height,
                        deviceScaleFactor=2 if mobile else 1, mobile=mobile)
        shot = await self.send('Page.captureScreenshot', format='png')
        with open(path, 'wb') as out:
            out.write(base64.b64decode(shot['data']))

    async def close(self):
        self.reader.cancel()
        await self.socket.close()
