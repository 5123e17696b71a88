#!/usr/bin/env python3
"""Checks the manual's table of messages (docs/manual.md) against the catalogue.

Every text in code spans in the table's Japanese and English columns must be
a line of a catalogue text in that language, as texts/texts.cpp has it, and
the first line of every catalogue text must be in the table (but the device
list's entries, which are the devices' own names, and the pieces of
--list's rows and of a recording's table, which their own sections of the
manual show).

Usage: tools/check-readme-texts.py SOURCE_DIR
"""
import re
import sys

# The entries not listed on their own: a line of the device list, and the
# pieces of --list's rows and of a recording's table, the catalogue's entries
# from the first to the last of each.
UNLISTED = {'DeviceListEntry'}
PIECES = (('ListHeading', 'BlockOther'), ('FoundHeading', 'ProblemTextEnd'))
LANGUAGES = ('Japanese', 'English')
TABLE = 'docs/manual.md'


def unescape(literal):
    return re.sub(r'\\(.)', lambda m: {'n': '\n', 't': '\t'}.get(m.group(1), m.group(1)), literal)


def catalogue(path):
    """{id: (japanese, english)} from the catalogue's entries."""
    text = open(path, encoding='utf-8').read()
    body = text[text.index('constexpr Entry Catalogue[] = {'):text.index('static_assert(std::size(Catalogue)')]
    body = re.sub(r'^\s*//.*$', '', body, flags=re.M)
    entries = {}
    for match in re.finditer(r'\{Text::(\w+),\s*\w+,(.*?)\},\s*(?=\{Text::|\};)', body, re.S):
        groups = [[]]
        for token in re.finditer(r'"((?:[^"\\]|\\.)*)"|,', match.group(2)):
            if token.group(0) == ',':
                groups.append([])
            else:
                groups[-1].append(unescape(token.group(1)))
        texts = [''.join(g) for g in groups if g]
        if len(texts) != 2:
            sys.exit(f'FAIL: cannot read the entry {match.group(1)}')
        entries[match.group(1)] = tuple(texts)
    return entries


def table_spans(path):
    """The code spans of each language's column in the manual's messages table."""
    text = open(path, encoding='utf-8').read()
    section = text[text.index('## Messages\n'):]
    section = section[:section.index('\n## ', 1)]
    spans = ([], [])
    for row in section.splitlines():
        if not row.startswith('| `'):
            continue
        cells = row.split(' | ')
        for column in range(len(LANGUAGES)):
            spans[column].extend(re.findall(r'`([^`]*)`', cells[column]))
    return spans


def main():
    source = sys.argv[1]
    entries = catalogue(f'{source}/texts/texts.cpp')
    names = list(entries)
    unlisted = set(UNLISTED)
    for first, last in PIECES:
        unlisted |= set(names[names.index(first):names.index(last) + 1])
    spans = table_spans(f'{source}/{TABLE}')
    failures = 0
    for column, language in enumerate(LANGUAGES):
        lines = {line for texts in entries.values() for line in texts[column].split('\n') if line}
        for span in spans[column]:
            if span not in lines:
                print(f'FAIL: {TABLE}, {language}: `{span}` is no line of the catalogue')
                failures += 1
        for name, texts in entries.items():
            first = texts[column].split('\n')[0]
            if name not in unlisted and first not in spans[column]:
                print(f'FAIL: {TABLE}, {language}: {name} (`{first}`) is not in the table')
                failures += 1
    if not entries or not spans[0]:
        print('FAIL: no catalogue or no table found')
        failures += 1
    if failures:
        sys.exit(1)
    print(f'PASS: {len(entries)} texts, {len(spans[0])} and {len(spans[1])} spans')


main()
