#!/usr/bin/env python3
"""The include layering of the tree.

The stand-ins under platform/ include neither the 2D library nor the game; the 2D library never
includes the game. Inside the game every folder belongs to one subsystem, and a subsystem includes
one with a higher number only where one of its own operations calls into it: each such include is
listed once, with its reason, in upward-includes.txt beside this file. An upward include that is not
listed, or a listed one that no longer exists, fails the check; so does a list longer than the
ceiling its header gives, which only ever comes down.

The screens (game/screens, game/townview, game/Frontend2D) change the world only through the
operations listed, each once with its reason, in world-writes.txt beside this file: the checks and
doings of the player's actions and the few other writers a screen rightly calls. A world operation
writes when the world's headers (game/Simulation, its battles aside) declare it, never as const,
under a name that does not read (Get..., Is..., Can... and the like). A screen's call of one, through
an object (`->Name(`, `.Name(`) or its world class (`CClass::Name(`), that the list does not hold
fails the check, and so does a listed name that is no world operation that writes. A name that other
headers declare too is known only through its world class: through an object it may be the screen's
own. A listed writer that no screen calls any longer fails too: the list says what stands.

Usage: layers.py [--list] [--root DIR]   (--list prints the upward includes in the list's form,
without reasons; --root checks the tree in DIR, with the lists under its tools/checks/)
"""
import os
import re
import sys

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..'))
if '--root' in sys.argv[1:-1]:
    ROOT = os.path.abspath(sys.argv[sys.argv.index('--root') + 1])
ALLOWED = os.path.join(ROOT, 'tools', 'checks', 'upward-includes.txt')
WRITES = os.path.join(ROOT, 'tools', 'checks', 'world-writes.txt')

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
# The town menu (screens/townmenu/), which makes, fills and places the windows of the interface bar,
# the trade, logbook and menu screens, stands above those windows, below the program frame: the
# windows reach it through its interface (`ITownMenu.h`), which lies with the in-game screen, and it
# reaches them through their own headers.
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


# The world's writers and the screens' calls of them.
SCREEN_FOLDERS = ('game/screens/', 'game/townview/', 'game/Frontend2D/')
NO_TYPE = {'return', 'else', 'new', 'delete', 'throw', 'case', 'goto', 'co_return', 'co_yield', 'sizeof'}
READS = re.compile(r'^(Get|Is|Has|Can|Find|Calc|Count|Format|To|Resolve|Fetch|Was|Are|Does|Lookup|Peek|Size|'
                   r'Empty|Begin|End|operator)')
DECLARATION = re.compile(r'(?:[\w>*&]\s+|[*&])(~?\w+)\s*\(([^()]*(?:\([^()]*\)[^()]*)*)\)'
                         r'\s*((?:const|override|final|noexcept|volatile|&|\s)*)(?=;|\{|=|->|requires)')
CLASS = re.compile(r'\b(?:class|struct)\s+(\w+)\s*(?:final\s*)?[:{]')
CALL = re.compile(r'(->|\.|(\w+)\s*::)\s*(\w+)\s*\(')


def code_of(rel):
    """A file's text without comments and with empty string literals, its lines kept."""
    with open(os.path.join(ROOT, rel), errors='replace') as f:
        text = f.read()
    blank = lambda m: re.sub(r'[^\n]', ' ', m.group(0))
    return re.sub(r'//[^\n]*|/\*.*?\*/|"(?:\\.|[^"\\\n])*"|\'(?:\\.|[^\'\\\n])*\'', blank, text, flags=re.S)


def tree_files(folders, endings):
    for folder in folders:
        for dp, _, files in os.walk(os.path.join(ROOT, folder)):
            for name in sorted(files):
                if name.endswith(endings):
                    yield os.path.relpath(os.path.join(dp, name), ROOT)


def is_world(rel):
    return rel.startswith('game/Simulation/') and not rel.startswith('game/Simulation/Battles/')


def declarations(text):
    for m in DECLARATION.finditer(text):
        before = re.findall(r'\w+', text[max(0, m.start() - 24):m.start(1)])
        if before and before[-1] in NO_TYPE:
            continue
        yield m.group(1), 'const' in m.group(3).split()


def world_writers():
    """The world's writing operations, its classes, and the writers' names other headers declare too."""
    const, plain, classes, elsewhere = set(), set(), set(), set()
    for rel in tree_files(('game', 'vellib', 'platform'), ('.h',)):
        text = code_of(rel)
        for name, is_const in declarations(text):
            if not is_world(rel):
                elsewhere.add(name)
            else:
                (const if is_const else plain).add(name)
        if is_world(rel):
            classes.update(CLASS.findall(text))
    writers = {n for n in plain - const if n[:1].isupper() and not READS.match(n)}
    return writers, classes, writers & elsewhere


def read_writes():
    """The listed world operations the screens may call, with their reasons."""
    listed = {}
    if not os.path.isfile(WRITES):
        sys.exit(f'{WRITES}: the list of the world operations the screens call is missing')
    with open(WRITES) as f:
        for number, line in enumerate(f, 1):
            line = line.strip()
            if not line or line.startswith('#'):
                continue
            m = re.match(r'^(\w+)\s+:\s+(\S.*)$', line)
            if not m:
                sys.exit(f'{WRITES}:{number}: expected "<operation> : <reason>"')
            if m.group(1) in listed:
                sys.exit(f'{WRITES}:{number}: {m.group(1)} is listed twice')
            listed[m.group(1)] = m.group(2)
    return listed


def screen_writes(writers, classes, ambiguous):
    """Each screen call of a world operation that writes: (file, line, operation)."""
    calls = []
    for rel in tree_files(SCREEN_FOLDERS, ('.h', '.cpp')):
        text = code_of(rel)
        for m in CALL.finditer(text):
            owner, name = m.group(2), m.group(3)
            if name not in writers:
                continue
            if owner is not None and owner not in classes:
                continue
            if owner is None and name in ambiguous:
                continue
            calls.append((rel, text.count('\n', 0, m.start(3)) + 1, name))
    return calls


def write_faults():
    writers, classes, ambiguous = world_writers()
    listed = read_writes()
    faults, called = [], set()
    for rel, line, name in screen_writes(writers, classes, ambiguous):
        called.add(name)
        if name not in listed:
            faults.append(f'{rel}:{line}: calls {name}, a world operation that writes, which '
                          f'{os.path.basename(WRITES)} does not list')
    for name in sorted(set(listed) - writers):
        faults.append(f'{WRITES}: {name} is listed but is no world operation that writes')
    for name in sorted((set(listed) & writers) - called):
        faults.append(f'{WRITES}: {name} is listed but no screen calls it any longer')
    return faults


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
    faults += write_faults()
    for fault in faults:
        print('layers:', fault)
    return 1 if faults else 0


if __name__ == '__main__':
    sys.exit(main())
