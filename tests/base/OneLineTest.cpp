/*
 * Runs a table of texts through LiteralText::oneLine and compares each result with the text
 * expected, where the ellipsis counts towards the longest length: "abcdef" at 5 keeps four
 * letters.
 */
#include "base/LiteralText.h"

#include <gtest/gtest.h>

namespace {

// A name shown in a message keeps to one line and to its length, whatever it holds.
TEST(OneLineTest, EveryRunOfLineEndsIsASpaceAndALongTextIsCut) {
  // Takes two UTF-16 units, so "abc" and two faces are seven; at 5, keeping four units before the
  // ellipsis would halve the first face, so only "abc" stays.
  const QString face = QString::fromUcs4(U"\U0001F600");
  const struct {
    const char *label;
    QString text;
    qsizetype longest;
    QString shown;
  } cases[] = {
      {"short text", QStringLiteral("Ann Lee"), 60, QStringLiteral("Ann Lee")},
      {"LF, CR and CR LF", QStringLiteral("a\nb\rc\r\nd"), 60, QStringLiteral("a b c d")},
      {"other line ends", QString::fromUtf16(u"a\u2028b\u2029c\u0085d\ve\ff"), 60,
       QStringLiteral("a b c d e f")},
      {"tabs and runs of spaces stay", QStringLiteral("a\t  b"), 60, QStringLiteral("a\t  b")},
      {"exactly the longest", QStringLiteral("abcde"), 5, QStringLiteral("abcde")},
      {"cut", QStringLiteral("abcdef"), 5, QStringLiteral("abcd") + QChar(0x2026)},
      {"a run of line ends is one space", QStringLiteral("Ann") + QString(59, u'\n') + QStringLiteral("Lee"),
       60, QStringLiteral("Ann Lee")},
      {"cut after the line ends are joined", QStringLiteral("ab\n\n\ncdef"), 5,
       QStringLiteral("ab c") + QChar(0x2026)},
      {"a pair of surrogates is never split", QStringLiteral("abc") + face + face, 5,
       QStringLiteral("abc") + QChar(0x2026)},
  };
  // A mismatch does not end the loop, so later rows still run, and the trace names the row that
  // failed.
  for (const auto &c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(LiteralText::oneLine(c.text, c.longest), c.shown);
  }
}

} // namespace
