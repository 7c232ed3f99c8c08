#!/usr/bin/env python3
"""The include layering of the tree.

The stand-ins under platform/ include neither the 2D library nor the game; the 2D library never
includes the game. Inside the game every folder belongs to one subsystem, and a subsystem includes
one with a higher number only where one of its own operations calls into it: each such include is
listed once, with its reason, in upward-includes.txt beside this file. An upward include that is not
listed, or a listed one that no longer exists, fails the check; so does a list longer than the
ceiling its header gives, which only ever comes down.

Usage: layers.py [--list]   (--list prints the upward includes in the list's form, without reasons)
"""
import os
import re
import sys

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..'))
ALLOWED = os.path.join(os.path.dirname(os.path.abspath(__file__)), 'upward-includes.txt')

# Folder prefix below game/ -> layer (the subsystem's number); the first match wins. The world,
# its convoys and map, and its events (subsystems 1-3) are one layer: they call each other both
# ways within one simulation step. Likewise the battles and the duel (7): a battle owns and steps
# its duel, and the duel notifies the battle it belongs to. The sea battle lies below the battles
# that own and step it: its ships learn their battle's sides through the world's side of the
# battles (`IWorldBattles`).
# The program frame (app/) makes the game's parts and joins them: it lies above all of them and
# nothing includes it but the window tests' scenes (testscenes/), which share its layer: they drive
# its game states, and it starts them by name. What the parts share of it (sound, music, options,
# the user's folders, the question queue, the running game's and the game states' interfaces) lies
# in services/, at the layer of the game flow.
# The sea map (its screen and its drawables) shares the in-game screen's layer: the screen shows it,
# and it takes the screen's convoy and ship selection.
# The town menu's class (`CGameMenu.h`) and what the screens share of it lie with the in-game screen;
# its code, which makes, fills and places the windows of the interface bar, the trade, logbook and
# menu screens, stands above those windows (screens/townmenu/), below the program frame: the windows
# reach the town menu through its class, the town menu reaches them through their own headers.
GAME_FOLDERS = [
    ('Simulation/Convoys/', 1), ('Simulation/Map/', 1), ('Simulation/Events/', 1),
    ('Simulation/Battles/', 7), ('Simulation/', 1), ('Synchronisation/', 6), ('services/', 6),
    ('Fencing/', 7), ('SeaBattle/', 6.5), ('Missions/', 9), ('npc/', 10), ('Frontend2D/', 11),
    ('townview/', 12), ('screens/ingame/', 13), ('screens/seamap/', 13),
    ('screens/interfacebar/', 14),
    ('screens/trade/', 15), ('screens/logbook/', 16), ('screens/menu/', 17),
    ('screens/townmenu/', 17.5), ('app/', 18), ('testscenes/', 18),
]
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')


def deliverable(rel):
    return rel.split('/', 1)[0]


def subsystem(rel):
    if not rel.startswith('game/'):
        return None
    inner = rel[len('game/'):]
    for prefix, number in GAME_FOLDERS:
        if inner.startswith(prefix):
            return number
    return None


def resolve(rel, target):
    """The tree file an include names: beside the includer, else below game/ or vellib/."""
    candidates = [os.path.join(os.path.dirname(rel), target), 'game/' + target, 'vellib/' + target]
    for c in candidates:
        c = os.path.normpath(c)
        if os.path.isfile(os.path.join(ROOT, c)):
            return c
    return None


def scan():
    faults, upward = [], []
    for top in ('game', 'vellib', 'platform'):
        for dp, _, files in os.walk(os.path.join(ROOT, top)):
            for name in sorted(files):
                if not name.endswith(('.h', '.cpp')):
                    continue
                rel = os.path.relpath(os.path.join(dp, name), ROOT)
                with open(os.path.join(ROOT, rel), errors='replace') as f:
                    for number, line in enumerate(f, 1):
                        m = INCLUDE.match(line)
                        if not m:
                            continue
                        target = resolve(rel, m.group(1))
                        if target is None:
                            continue
                        src, dst = deliverable(rel), deliverable(target)
                        if src == 'platform' and dst in ('vellib', 'game'):
                            faults.append(f'{rel}:{number}: the platform includes {target}')
                        elif src == 'vellib' and dst == 'game':
                            faults.append(f'{rel}:{number}: the 2D library includes {target}')
                        elif src == 'game' and dst == 'game':
                            a, b = subsystem(rel), subsystem(target)
                            if a is None:
                                faults.append(f'{rel}: lies in no subsystem folder')
                            elif b is not None and b > a:
                                upward.append((rel, target))
    return faults, sorted(set(upward))


CEILING = re.compile(r'^#\s*At most (\d+) rows\b')


def read_allowed():
    """The listed upward includes with their reasons, and the most rows the list may hold."""
    allowed, ceiling = {}, None
    with open(ALLOWED) as f:
        for number, line in enumerate(f, 1):
            line = line.strip()
            m = CEILING.match(line)
            if m:
                ceiling = int(m.group(1))
            if not line or line.startswith('#'):
                continue
            m = re.match(r'^(\S+)\s+->\s+(\S+)\s+:\s+(\S.*)$', line)
            if not m:
                sys.exit(f'{ALLOWED}:{number}: expected "<file> -> <header> : <reason>"')
            key = (m.group(1), m.group(2))
            if key in allowed:
                sys.exit(f'{ALLOWED}:{number}: {key[0]} -> {key[1]} is listed twice')
            allowed[key] = m.group(3)
    if ceiling is None:
        sys.exit(f'{ALLOWED}: the header line "# At most <n> rows" is missing')
    return allowed, ceiling


def main():
    faults, upward = scan()
    if '--list' in sys.argv:
        for a, b in upward:
            print(f'{a} -> {b} : ')
        return 0
    allowed, ceiling = read_allowed()
    if len(allowed) > ceiling:
        faults.append(f'{ALLOWED}: {len(allowed)} rows where at most {ceiling} may stand: an upward include '
                      'is listed only where another goes (an interface or a signal instead of a new one)')
    for a, b in upward:
        if (a, b) not in allowed:
            faults.append(f'{a} includes {b} of a higher subsystem without a listed reason')
    for a, b in sorted(set(allowed) - set(upward)):
        faults.append(f'{ALLOWED}: {a} -> {b} is listed but no longer included')
    for fault in faults:
        print('layers:', fault)
    return 1 if faults else 0


if __name__ == '__main__':
    sys.exit(main())
