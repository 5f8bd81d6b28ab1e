#!/usr/bin/env python3
"""The lifetime guard (tools/lifetimes) run as CI runs it, on a fixture
owner whose header holds every shape of declaration the real owners use."""
import os
import re
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
TOOL = os.path.join(ROOT, "tools", "lifetimes")
FIXTURE = "lifetimes_owner.h"
DATA = os.path.join(HERE, "data")

with open(os.path.join(DATA, FIXTURE), encoding="utf-8") as f:
    FIXTURE_LINES = f.read().splitlines()


def line_of(snippet):
    """The fixture line holding the snippet (exactly one does)."""
    found = [n for n, line in enumerate(FIXTURE_LINES, 1) if snippet in line]
    assert len(found) == 1, (snippet, found)
    return found[0]


# The members outside a record, in header order, with the text that marks
# the line each is declared on.
OUTSIDE = [
    ("afterConstructor", "int afterConstructor"),
    ("afterBody", "int afterBody"),
    ("hook", "bool()> hook;"),
    ("callback", "Callback callback;"),
    ("plain", "int plain = 0;"),
    ("braced", "std::array<int, 2> braced{};"),
    ("grid", "> grid{{"),
    ("first", "int first = 0, second{kLimit}, third;"),
    ("second", "int first = 0, second{kLimit}, third;"),
    ("third", "int first = 0, second{kLimit}, third;"),
    ("bounds", "float bounds[4]"),
    ("flags", "unsigned flags : 3;"),
    ("cache", "> cache;"),
    ("callbackPointer", "(*callbackPointer)"),
    ("label", "const char* label"),
    ("pattern", "const char* pattern"),
    ("escaped", "const char* escaped"),
    ("brace", "char brace"),
    ("large", "int large"),
    ("nested", "Nested nested;"),
    ("mode", "Mode mode"),
    ("plainValue", "enum Plain plainValue"),
    ("hiddenPointer", "hiddenPointer"),
    ("made", "std::vector<int> made"),
    ("lambda", "std::function<int(int)> lambda"),
    ("inlineRecord", "} inlineRecord;"),
    ("onlyWithExtra", "int onlyWithExtra"),
    ("reference", "std::string& reference;"),
    ("lifeCursor", "*lifeCursor"),
    ("ownedLife", "ownedLife;"),
    ("lifePointer", "lifePointer"),
    ("trades", "trades;"),
    ("maxLife", "int maxLife"),
]
# Held plainly or in a std::optional: a Life type always, a mode type only
# when the allow list names it on a record line.
LIFE_RECORDS = ["worldLife", "mapLife", "spareLife"]
MODE_RECORDS = [("trade", "std::optional<TradeMode> trade;"), ("lastTrade", "TradeMode lastTrade;")]


def entries(names, reason="a reason"):
    return "".join(f"Owner::{name}  # {reason}\n" for name in names)


class Guard(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        self.allow = os.path.join(self.folder.name, "owner.allow")

    def tearDown(self):
        self.folder.cleanup()

    def run_tool(self, allow_text, *extra, target=f"{FIXTURE}:Owner"):
        with open(self.allow, "w", encoding="utf-8") as f:
            f.write(allow_text)
        result = subprocess.run([sys.executable, TOOL, "--root", DATA, "--target", target, "--allow", self.allow,
                                 *extra], capture_output=True, text=True)
        return result.returncode, result.stdout + result.stderr

    def reported(self, output):
        """(line, member) of each member the run reports outside."""
        return [(int(m.group(1)), m.group(2))
                for m in re.finditer(rf"^{re.escape(FIXTURE)}:(\d+): Owner::(\w+) fora", output, re.MULTILINE)]

    def test_reports_every_member_outside_a_record_at_its_line(self):
        code, output = self.run_tool("record: TradeMode\n")
        self.assertEqual(code, 1, output)
        self.assertEqual(self.reported(output), [(line_of(text), name) for name, text in OUTSIDE])
        # Members of nested types, of another class, of a macro, statics,
        # constants, aliases and functions are no state of the owner.
        for name in ["nestedMember", "inner", "hidden", "viewed", "notAMember", "kLimit", "kShared", "counted",
                     "configure", "lookup", "convert", "trailing", "Callback", "Table", "Sealed", "Hidden", "Plain"]:
            self.assertNotIn(f"Owner::{name} ", output)
        self.assertIn("registro do que ele descreve", output)  # the hint of what to do

    def test_records(self):
        outside = [name for name, _ in OUTSIDE]
        cases = [
            # (allow list, exit code, members reported)
            ("record: TradeMode\n" + entries(outside), 0, []),
            (entries(outside), 1, [name for name, _ in MODE_RECORDS]),
            ("record: fixture::TradeMode\n" + entries(outside), 0, []),
            ("record: TradeModes\n" + entries(outside), 1, [name for name, _ in MODE_RECORDS]),
        ]
        for allow, expected_code, expected in cases:
            with self.subTest(allow=allow.splitlines()[0]):
                code, output = self.run_tool(allow)
                self.assertEqual(code, expected_code, output)
                self.assertEqual([name for _, name in self.reported(output)], expected)
                for name in LIFE_RECORDS:
                    self.assertNotIn(f"Owner::{name} ", output)

    def test_allow_list_faults(self):
        outside = [name for name, _ in OUTSIDE]
        full = "# comment\n\nrecord: TradeMode\n" + entries(outside)
        cases = [
            # (allow list, text the run must print)
            (full.replace("Owner::plain  # a reason\n", ""),
             f"{FIXTURE}:{line_of('int plain = 0;')}: Owner::plain fora"),
            (full + "Owner::gone  # was here once\n", f"owner.allow:{4 + len(outside)}: Owner::gone não nomeia mais"),
            (full + "Owner::worldLife  # a record\n", "Owner::worldLife já está num registro de vida"),
            (full + "Other::plain  # another owner\n", "Other::plain não é de nenhuma das classes verificadas"),
            (full.replace("Owner::plain  # a reason", "Owner::plain  #"), "Owner::plain sem motivo"),
            (full.replace("Owner::plain  # a reason", "Owner::plain"), "Owner::plain sem motivo"),
            (full + "Owner::plain  # twice\n", "Owner::plain repetido"),
            (full + "Owner plain\n", "linha que não se lê"),
        ]
        code, output = self.run_tool(full)
        self.assertEqual(code, 0, output)
        for allow, message in cases:
            with self.subTest(message=message):
                code, output = self.run_tool(allow)
                self.assertEqual(code, 1, output)
                self.assertIn(message, output)

    def test_a_class_the_header_does_not_define_fails(self):
        for target in [f"{FIXTURE}:Absent", f"{FIXTURE}:Hidden", "missing.h:Owner"]:
            with self.subTest(target=target):
                code, output = self.run_tool("", target=target)
                self.assertEqual(code, 1, output)
                self.assertIn("lifetimes:", output)

    def test_the_default_owners_include_the_session(self):
        # A tree of the four owners' headers, each class but the session's
        # empty: a run without --target reads the session's header too.
        headers = {
            "src/game/game.h": "class Game {};\n",
            "src/ui/ui.h": "class Ui {};\n",
            "src/gfx/render/renderer.h": "class Renderer {};\n",
            "src/net/session.h": ("class Session {\n"
                                  "public:\n"
                                  "    int state = 0;\n"
                                  "    SessionConnectionLife connectionLife;\n"
                                  "    std::optional<ServerMove> serverMove;\n"
                                  "private:\n"
                                  "    int connections_ = 0;\n"
                                  "};\n"),
        }
        for path, text in headers.items():
            full = os.path.join(self.folder.name, path)
            os.makedirs(os.path.dirname(full), exist_ok=True)
            with open(full, "w", encoding="utf-8") as f:
                f.write(text)
        cases = [
            # (allow list, exit code, members reported, summary of the session)
            ("", 1, ["state", "serverMove", "connections_"], "Session 1 em registros, 0 do processo"),
            ("record: ServerMove\nSession::state  # the walk's stage\n", 1, ["connections_"],
             "Session 2 em registros, 1 do processo"),
            ("record: ServerMove\nSession::state  # the walk's stage\nSession::connections_  # a count\n", 0, [],
             "Session 2 em registros, 2 do processo"),
        ]
        for allow, expected_code, expected, summary in cases:
            with self.subTest(allow=allow):
                with open(self.allow, "w", encoding="utf-8") as f:
                    f.write(allow)
                result = subprocess.run([sys.executable, TOOL, "--root", self.folder.name, "--allow", self.allow],
                                        capture_output=True, text=True)
                output = result.stdout + result.stderr
                self.assertEqual(result.returncode, expected_code, output)
                self.assertEqual(re.findall(r"^src/net/session\.h:\d+: Session::(\w+) fora", output, re.MULTILINE),
                                 expected)
                self.assertIn(summary, output)

    def test_write_allow_keeps_reasons_and_drops_stale_entries(self):
        before = ("# The preamble stays.\n"
                  "\n"
                  "# Why trades are modes.\n"
                  "record: TradeMode\n"
                  "\n"
                  "# ---- Owner (old heading)\n"
                  "Owner::gone  # was here once\n"
                  "# The hook is set once.\n"
                  "Owner::hook  # hook installed once\n"
                  "Owner::cache  # not yet in a lifetime record\n")
        code, output = self.run_tool(before, "--write-allow")
        self.assertEqual(code, 0, output)
        self.assertIn("Owner::gone saiu da lista", output)
        with open(self.allow, encoding="utf-8") as f:
            written = f.read()
        others = [name for name, _ in OUTSIDE if name != "hook"]
        self.assertEqual(written,
                         "# The preamble stays.\n"
                         "\n"
                         "# Why trades are modes.\n"
                         "record: TradeMode\n"
                         "\n"
                         f"# ---- Owner ({FIXTURE})\n"
                         "# The hook is set once.\n"
                         "Owner::hook  # hook installed once\n"
                         + entries(others, "not yet in a lifetime record"))
        code, output = self.run_tool(written)
        self.assertEqual(code, 0, output)
        code, output = self.run_tool(written, "--write-allow")
        with open(self.allow, encoding="utf-8") as f:
            self.assertEqual(f.read(), written)

    def test_write_allow_without_record_lines_keeps_one_heading(self):
        before = "# The preamble.\n\n# ---- Owner (old heading)\nOwner::hook  # hook installed once\n"
        for _ in range(2):
            code, output = self.run_tool(before, "--write-allow")
            self.assertEqual(code, 0, output)
            with open(self.allow, encoding="utf-8") as f:
                before = f.read()
        self.assertTrue(before.startswith(f"# The preamble.\n\n# ---- Owner ({FIXTURE})\nOwner::hook  # hook"), before)
        self.assertEqual(before.count("# ----"), 1, before)


if __name__ == "__main__":
    unittest.main()
