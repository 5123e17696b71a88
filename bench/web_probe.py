#!/usr/bin/python3
"""The page's figures, measured in headless chromium through the private
PulseAudio server bench/web.sh starts: the time from the click on Play to
the first sample at the output, as the page measures it (performance.now()
at the click against the output time of the first frame it played), and
the CPU time of every chromium process over a whole play.

Usage: web_probe.py URL WORK first-sound FILE RUNS | cpu FILE SECONDS"""
import asyncio
import os
import statistics
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'tests', 'web'))
from cdp import Browser  # noqa: E402

URL, WORK, WHAT = sys.argv[1:4]
TICKS = os.sysconf('SC_CLK_TCK')


def tree_cpu_seconds(root):
    """User and system time of process root and all its descendants."""
    parents, times = {}, {}
    for entry in os.listdir('/proc'):
        if not entry.isdigit():
            continue
        try:
            fields = open(f'/proc/{entry}/stat').read().rsplit(')', 1)[1].split()
        except OSError:
            continue
        parents[int(entry)] = int(fields[1])
        times[int(entry)] = (int(fields[11]) + int(fields[12])) / TICKS
    total, wanted = 0.0, {root}
    grew = True
    while grew:
        grew = False
        for pid, parent in parents.items():
            if parent in wanted and pid not in wanted:
                wanted.add(pid)
                grew = True
    for pid in wanted:
        total += times.get(pid, 0.0)
    return total


async def loaded(browser, file):
    page = await browser.page()
    await page.open(URL)
    await page.set_file('#file-input', file)
    await page.wait_for("document.querySelectorAll('#list tr.file').length > 0", 10, 'the list')
    return page


async def first_sound(file, runs):
    figures = []
    for run in range(runs):
        profile = os.path.join(WORK, f'profile-first-{run}')
        os.makedirs(profile)
        browser = Browser(profile)
        try:
            page = await loaded(browser, file)
            await page.click('#play')
            figures.append(await page.wait_for('window.qelFirstSoundMs', 10, 'the first sound'))
            await page.click('#stop')
            await page.close()
        finally:
            browser.close()
    print(f'first sound after Play: median {statistics.median(figures):.1f} ms '
          f'({min(figures):.1f} - {max(figures):.1f}), {runs} runs')


async def cpu(file, seconds):
    profile = os.path.join(WORK, 'profile-cpu')
    os.makedirs(profile)
    browser = Browser(profile)
    try:
        page = await loaded(browser, file)
        await asyncio.sleep(2)
        idle_before = tree_cpu_seconds(browser.process.pid)
        await asyncio.sleep(seconds)
        idle = tree_cpu_seconds(browser.process.pid) - idle_before
        before = tree_cpu_seconds(browser.process.pid)
        await page.click('#play')
        await asyncio.sleep(seconds)
        used = tree_cpu_seconds(browser.process.pid) - before
        await page.click('#stop')
        await page.close()
    finally:
        browser.close()
    print(f'chromium, all its processes: {100 * used / seconds:.2f} % of one core over {seconds} s of play; '
          f'{100 * idle / seconds:.2f} % with the page loaded and idle')


if WHAT == 'first-sound':
    asyncio.run(first_sound(sys.argv[4], int(sys.argv[5])))
else:
    asyncio.run(cpu(sys.argv[4], float(sys.argv[5])))
