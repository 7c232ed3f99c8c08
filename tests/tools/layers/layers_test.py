#!/usr/bin/env python3
"""The layering check on small trees of its own: a screen's call of a world operation that writes
stands only where the list of the world's writers holds it."""
import os
import subprocess
import sys
import tempfile
import unittest

CHECK = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', '..', 'tools', 'checks', 'layers.py')

WORLD = '''// The town.
class CTown : public CPlace {
public:
    void PullDown(int building);
    static bool Order(int town, int lot);
    int GetValue() const;
    void Touch(int x) const;
    void Touch(int x, int y) const;
    bool CanPullDown(int building);
    void Update();
    int Inline(int x) { return Helper(x); }
};
'''
SCREEN_HEADER = '''class CPage {
public:
    void Update();
};
'''


class LayersCheck(unittest.TestCase):
    def run_check(self, screen, listed=()):
        with tempfile.TemporaryDirectory() as root:
            files = {
                'game/Simulation/Towns/CTown.h': WORLD,
                'game/screens/trade/CPage.h': SCREEN_HEADER,
                'game/screens/trade/CPage.cpp': '#include "screens/trade/CPage.h"\n' + screen,
                'tools/checks/upward-includes.txt': '# At most 0 rows\n',
                'tools/checks/world-writes.txt': '# The writers.\n' +
                ''.join(f'{name} : a reason\n' for name in listed),
            }
            for rel, text in files.items():
                os.makedirs(os.path.join(root, os.path.dirname(rel)), exist_ok=True)
                with open(os.path.join(root, rel), 'w') as f:
                    f.write(text)
            done = subprocess.run([sys.executable, CHECK, '--root', root], capture_output=True, text=True)
            return done.returncode, [row for row in done.stdout.splitlines() if row]

    def test_an_unlisted_writer_called_by_a_screen_is_refused_on_its_line(self):
        code, rows = self.run_check('void CPage::Update()\n{\n    town->PullDown(3);\n}\n')
        self.assertEqual(code, 1)
        self.assertEqual(rows, ['layers: game/screens/trade/CPage.cpp:4: calls PullDown, a world operation that '
                                'writes, which world-writes.txt does not list'])

    def test_a_listed_writer_passes(self):
        self.assertEqual(self.run_check('void CPage::Update()\n{\n    town.PullDown(3);\n}\n', ['PullDown']), (0, []))

    def test_a_writer_through_its_world_class_is_refused(self):
        code, rows = self.run_check('void F()\n{\n    CTown::Order(1, 10);\n}\n')
        self.assertEqual(code, 1)
        self.assertEqual(len(rows), 1)
        self.assertIn('calls Order,', rows[0])

    def test_readers_and_what_the_screens_declare_too_pass(self):
        # const, a reading name, a name the screen's own header declares, a class that is not the
        # world's, a comment and a text.
        screen = '''void CPage::Update()
{
    town->GetValue();
    town->Touch(1);
    town->CanPullDown(2);
    page->Update();
    other->Update();
    CPage::Order(1, 2);
    // town->PullDown(3);
    Log("town->PullDown(3)");
}
'''
        self.assertEqual(self.run_check(screen), (0, []))

    def test_an_ambiguous_name_through_its_world_class_is_still_seen(self):
        code, rows = self.run_check('void F()\n{\n    CTown::Update();\n}\n')
        self.assertEqual(code, 1)
        self.assertIn('calls Update,', rows[0])

    def test_a_listed_name_that_is_no_writer_is_refused(self):
        code, rows = self.run_check('void F()\n{\n}\n', ['GetValue'])
        self.assertEqual(code, 1)
        self.assertEqual(len(rows), 1)
        self.assertIn('GetValue is listed but is no world operation that writes', rows[0])

    def test_a_listed_writer_that_no_screen_calls_is_refused(self):
        code, rows = self.run_check('void F()\n{\n    town->GetValue();\n}\n', ['PullDown'])
        self.assertEqual(code, 1)
        self.assertEqual(len(rows), 1)
        self.assertIn('PullDown is listed but no screen calls it any longer', rows[0])

    def test_an_inline_body_declares_nothing(self):
        # Helper is only called in the world's header: a screen's Helper is none of the world's.
        self.assertEqual(self.run_check('void F()\n{\n    page->Helper(1);\n}\n'), (0, []))


if __name__ == '__main__':
    unittest.main()
