#!/usr/bin/env python3
"""The program's globals say why they are globals.

A global the rest of the program reaches is declared in a header (`extern` or `inline`, a `g_`
name). Each such declaration has its reason in a comment right above it, or above the run of
declarations it stands in (lines without a blank one between them). A declaration without one
fails the check, so that no new global comes in without the reason it is one.

Usage: globals.py [--self-test] [file.h ...]   (no files: every header of game/, vellib/, platform/)
"""
import os
import re
import sys

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..'))
FOLDERS = ('game', 'vellib', 'platform')
DECLARATION = re.compile(r'^\s*(extern|inline)\s+[^;()]*\bg_\w+\s*(\[[^\]]*\])?\s*(=[^;]*)?;')


def unexplained(lines):
    """Line numbers (from 1) of the global declarations without a reason above them."""
    found = []
    for i, line in enumerate(lines):
        if not DECLARATION.match(line):
            continue
        j = i - 1
        # Up through the run the declaration stands in, to the comment that heads it.
        while j >= 0 and lines[j].strip() and not lines[j].lstrip().startswith('//') \
                and not lines[j].rstrip().endswith('*/'):
            j -= 1
        if j < 0 or not lines[j].strip():
            found.append(i + 1)
    return found


def headers():
    for folder in FOLDERS:
        for path, dirs, files in os.walk(os.path.join(ROOT, folder)):
            dirs.sort()
            for name in sorted(files):
                if name.endswith('.h'):
                    yield os.path.join(path, name)


def self_test():
    cases = [
        (['// why', 'extern int g_a;'], []),
        (['extern int g_a;'], [1]),
        (['// why', 'extern int g_a;', 'extern int g_b;'], []),
        (['// why', 'int F();', 'extern int g_a;'], []),
        (['// why', '', 'extern int g_a;'], [3]),
        (['/* why */', 'inline int g_a = 0;'], []),
        (['};', 'extern CThing* g_pThing;'], [2]),
        (['extern int g_a[4];', '', 'static int g_b;'], [1]),
        (['// why', 'extern int local;'], []),
    ]
    failed = 0
    for lines, expected in cases:
        got = unexplained(lines)
        if got != expected:
            failed += 1
            print(f'globals self-test: {lines} gave {got}, not {expected}')
    return 1 if failed else 0


def main(argv):
    if argv[:1] == ['--self-test']:
        return self_test()
    paths = argv or list(headers())
    bad = 0
    for path in paths:
        with open(path, encoding='utf-8', errors='replace') as f:
            lines = f.read().split('\n')
        for n in unexplained(lines):
            bad += 1
            print(f'globals: {os.path.relpath(path, ROOT)}:{n} declares a global without the reason it is one '
                  f'(a comment above it): {lines[n - 1].strip()}')
    return 1 if bad else 0


if __name__ == '__main__':
    sys.exit(main(sys.argv[1:]))
