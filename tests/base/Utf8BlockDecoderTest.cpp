// UTF-8 decoded a block at a time gives what the whole decodes to, wherever the blocks cut it.
#include "base/Utf8BlockDecoder.h"

#include <gtest/gtest.h>

#include <QList>
#include <QStringList>

namespace {

// The text of `bytes` handed over in pieces that end at `cuts`, then finished.
QString inBlocks(const QByteArray &bytes, const QList<qsizetype> &cuts) {
  Utf8BlockDecoder decoder;
  QString text;
  qsizetype from = 0;
  for (const qsizetype cut : cuts) {
    text += decoder.add(QByteArrayView(bytes).sliced(from, cut - from));
    from = cut;
  }
  text += decoder.add(QByteArrayView(bytes).sliced(from));
  return text + decoder.finish();
}

std::string hex(const QByteArray &bytes) {
  return bytes.toHex(' ').toStdString();
}

// The text's UTF-16 code units in hexadecimal: a replacement character shows as fffd.
std::string units(const QString &text) {
  QStringList out;
  for (const QChar c : text)
    out << QString::number(c.unicode(), 16);
  return out.join(u' ').toStdString();
}

} // namespace

// Each sequence, cut or whole, valid or not, stands before a line's first letter, before
// another sequence and at the text's very end, where only finishing decodes what was held back;
// every place a block can end, the text is the whole's.
TEST(Utf8BlockDecoder, EveryCutGivesTheWholeText) {
  const char *const sequences[] = {
      "\xe9",             // a Latin-1 letter: a lead byte that nothing continues
      "\xc3",             // a lead byte alone
      "\xe2\x82",         // three bytes cut after two
      "\xf0\x9f\x98",     // four bytes cut after three
      "\x80",             // a continuation byte alone
      "\xc3\xa9\x80",     // a character and a continuation byte too many
      "\xed\xa0\x80",     // a surrogate
      "\xc0\xaf",         // an overlong slash
      "\xff",             // a byte no sequence begins with
      "\xc3\xa9",         // two bytes
      "\xe2\x82\xac",     // three bytes
      "\xf0\x9f\x98\x80", // four bytes
  };
  for (const char *first : sequences) {
    for (const char *second : sequences) {
      for (const char *end : {"\n", ""}) {
        const QByteArray bytes = QByteArray("ab") + first + "Java" + first + second + end;
        const QString whole = QString::fromUtf8(bytes);
        QList<qsizetype> everyByte;
        for (qsizetype cut = 0; cut <= bytes.size(); ++cut) {
          EXPECT_EQ(units(inBlocks(bytes, {cut})), units(whole)) << hex(bytes) << " cut at " << cut;
          if (cut > 0 && cut < bytes.size())
            everyByte << cut;
        }
        EXPECT_EQ(units(inBlocks(bytes, everyByte)), units(whole)) << hex(bytes) << " a byte at a time";
      }
    }
  }
}

// A byte order mark is the text's mark at its start only: one that begins a later block is a
// character of the text, as in the whole.
TEST(Utf8BlockDecoder, OnlyTheFirstByteOrderMarkIsDropped) {
  const QByteArray bytes = QByteArray("\xef\xbb\xbf") + "ab" + "\xef\xbb\xbf" + "c";
  const QString whole = QString::fromUtf8(bytes);
  ASSERT_EQ(whole, QStringLiteral(u"ab\ufeffc"));
  for (qsizetype cut = 0; cut <= bytes.size(); ++cut)
    EXPECT_EQ(units(inBlocks(bytes, {cut})), units(whole)) << "cut at " << cut;
  EXPECT_EQ(units(inBlocks(bytes, {1, 2, 3, 4, 5, 6, 7, 8})), units(whole));
}
