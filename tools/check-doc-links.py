#!/usr/bin/env python3
"""Checks the links between the documents: every relative link in a Markdown
file of the tree names a file that is there and, after #, a heading of it (as
GitHub makes a heading's anchor). Prints each broken link; fails on any.

Usage: tools/check-doc-links.py [SOURCE_DIR]
"""
import os
import re
import sys

LINK = re.compile(r'\[[^\]]*\]\(([^)\s]+)\)')
CODE_SPAN = re.compile(r'`[^`]*`')


def anchors(path):
    """The anchors of a Markdown file's headings, as GitHub makes them."""
    found, seen = set(), {}
    for line in open(path, encoding='utf-8'):
        heading = re.match(r'#{1,6} +(.*?) *#* *$', line)
        if not heading:
            continue
        slug = re.sub(r'[^\w\- ]', '', heading.group(1).lower()).replace(' ', '-')
        count = seen.get(slug, 0)
        seen[slug] = count + 1
        found.add(slug if count == 0 else f'{slug}-{count}')
    return found


def markdown_files(root):
    for folder, folders, files in os.walk(root):
        folders[:] = sorted(f for f in folders if not f.startswith(('.', 'build')))
        yield from (os.path.join(folder, f) for f in sorted(files) if f.endswith('.md'))


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), '..')
    broken = links = 0
    for path in markdown_files(root):
        for number, line in enumerate(open(path, encoding='utf-8'), 1):
            for target in LINK.findall(CODE_SPAN.sub('', line)):
                if re.match(r'[a-z]+:', target):
                    continue
                links += 1
                file, _, anchor = target.partition('#')
                linked = os.path.normpath(os.path.join(os.path.dirname(path), file)) if file else path
                where = f'{os.path.relpath(path, root)}:{number}: {target}'
                if not os.path.isfile(linked):
                    print(f'FAIL: {where}: no such file')
                    broken += 1
                elif anchor and linked.endswith('.md') and anchor not in anchors(linked):
                    print(f'FAIL: {where}: no such heading')
                    broken += 1
    if broken:
        sys.exit(1)
    print(f'PASS: {links} links')


main()
