#!/usr/bin/env python3
"""Fails when a GoogleTest source uses one of QTest's check macros.

QVERIFY, QCOMPARE, QTRY_* and the rest report to QTest's own logger and return from the function:
inside a GoogleTest case a failing one leaves the case passing. A source counts as GoogleTest when
it includes gtest or gmock, itself or through a header of the folder checked. QTest's functions
(qWait, qWaitFor, keyClick, mouseClick, ...) are fine.

Usage: no_qtest_checks.py FOLDER     lists each use as file:line and exits 1 when there is one
       no_qtest_checks.py --self-test
"""

import os
import re
import sys
import tempfile

SUFFIXES = (".cpp", ".cc", ".cxx", ".h", ".hh", ".hpp")
CHECK = re.compile(
    r"\b(QVERIFY(?:2|_\w+)?|QCOMPARE(?:_\w+)?|QTRY_\w+|QFAIL|QSKIP|QEXPECT_FAIL|QFETCH(?:_\w+)?|QTEST)\s*\(")
GTEST_INCLUDE = re.compile(r'^\s*#\s*include\s*<(gtest|gmock)/', re.M)
LOCAL_INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"', re.M)


def without_comments(text):
    """The text with comments blanked and string and character literals emptied, lines kept."""
    out = []
    i, n = 0, len(text)
    while i < n:
        c = text[i]
        if text.startswith("//", i):
            end = text.find("\n", i)
            i = n if end < 0 else end
        elif text.startswith("/*", i):
            end = text.find("*/", i + 2)
            end = n if end < 0 else end + 2
            out.append("\n" * text.count("\n", i, end))
            i = end
        elif text.startswith('R"', i) and (i == 0 or not (text[i - 1].isalnum() or text[i - 1] == "_")):
            open_paren = text.find("(", i + 2)
            delimiter = text[i + 2:open_paren]
            end = text.find(")" + delimiter + '"', open_paren)
            end = n if open_paren < 0 or end < 0 else end + len(delimiter) + 2
            out.append('""' + "\n" * text.count("\n", i, end))
            i = end
        elif c in "\"'":
            j = i + 1
            while j < n and text[j] != c and text[j] != "\n":
                j += 2 if text[j] == "\\" else 1
            out.append(c + c)
            i = j + 1
        else:
            out.append(c)
            i += 1
    return "".join(out)


def sources(folder):
    for top, _dirs, files in os.walk(folder):
        for name in sorted(files):
            if name.endswith(SUFFIXES):
                yield os.path.join(top, name)


def googletest_files(texts):
    """The files that include gtest or gmock, directly or through headers among texts."""
    found = {path for path, text in texts.items() if GTEST_INCLUDE.search(text)}
    includes = {path: [os.path.normpath(name).lstrip("./") for name in LOCAL_INCLUDE.findall(text)]
                for path, text in texts.items()}
    changed = True
    while changed:
        changed = False
        for path, names in includes.items():
            if path in found:
                continue
            if any(other.endswith(os.sep + name) for name in names for other in found):
                found.add(path)
                changed = True
    return found


def findings(folder):
    texts = {}
    for path in sources(folder):
        with open(path, encoding="utf-8", errors="replace") as f:
            texts[path] = f.read()
    base = os.path.dirname(os.path.abspath(folder))
    result = []
    for path in sorted(googletest_files(texts)):
        for number, line in enumerate(without_comments(texts[path]).split("\n"), 1):
            for match in CHECK.finditer(line):
                result.append((os.path.relpath(path, base), number, match.group(1)))
    return result, len(texts)


def check(folder):
    found, count = findings(folder)
    for path, number, macro in found:
        print(f"{path}:{number}: {macro} in a GoogleTest source: it reports to QTest, not to GoogleTest, "
              f"so the case passes when it fails; use EXPECT_/ASSERT_ (waits: common/WaitUntil.h)")
    if found:
        print(f"{len(found)} QTest check(s) in GoogleTest sources")
        return 1
    print(f"no QTest checks in the GoogleTest sources among {count} files of {folder}")
    return 0


def self_test():
    cases = {
        "a/Direct.cpp": '#include <gtest/gtest.h>\n\nTEST(A, B) {\n  QVERIFY(true);\n}\n',
        "a/Helper.h": '#pragma once\n#include <gmock/gmock.h>\n',
        "a/Indirect.cpp": '#include "a/Helper.h"\nvoid f() {\n  QTRY_COMPARE_WITH_TIMEOUT(x, 1, 5);\n}\n',
        "b/Twice.cpp": '#include "../a/Indirect.cpp"\nint g() { QFETCH(int, n); return n; }\n',
        "b/Quiet.cpp": ('#include <gtest/gtest.h>\n// QVERIFY(x) in a comment\n/* QCOMPARE(a, b)\n */\n'
                        'const char *s = "QSKIP(\\"no\\")";\nauto r = R"x(QFAIL("a"))x";\n'
                        'void h() { QTest::qWait(5); QTest::keyClick(w, Qt::Key_A); QVERIFYING(); }\n'),
        "c/QTestSuite.cpp": '#include <QTest>\nvoid t() { QCOMPARE(1, 1); }\n',
    }
    expected = [("tests/a/Direct.cpp", 4, "QVERIFY"),
                ("tests/a/Indirect.cpp", 3, "QTRY_COMPARE_WITH_TIMEOUT"),
                ("tests/b/Twice.cpp", 2, "QFETCH")]
    with tempfile.TemporaryDirectory() as top:
        folder = os.path.join(top, "tests")
        for name, text in cases.items():
            os.makedirs(os.path.dirname(os.path.join(folder, name)), exist_ok=True)
            with open(os.path.join(folder, name), "w", encoding="utf-8") as f:
                f.write(text)
        found, _count = findings(folder)
    if found != expected:
        print(f"found {found}\nexpected {expected}")
        return 1
    print("the check finds each QTest check in a GoogleTest source, and only those")
    return 0


if __name__ == "__main__":
    if sys.argv[1:] == ["--self-test"]:
        sys.exit(self_test())
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    sys.exit(check(sys.argv[1]))
