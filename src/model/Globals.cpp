/*
 * Converts, strips, splits and decodes text for the rest of the program, and adds two file
 * helpers: one reports a known file error, the other empties a folder. The text functions return
 * new strings and leave their arguments alone. State is held only by EmailTextDecoder, which
 * carries a cut escape and undecoded bytes from one add to the next, so finish must follow the
 * last piece. StripEmailEncodings runs that same decoder over a whole text in one step.
 */
#include "model/Globals.h"

#include "base/Feedback.h"
#include "base/NumberText.h"
#include "store/ListBoxContents.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <cmath>
#include <utility>

namespace Globals {

QString boolStr(bool value) {
  return value ? QStringLiteral("True") : QStringLiteral("False");
}
QString boolString(bool value) {
  return value ? QStringLiteral("true") : QStringLiteral("false");
}
// Only the word itself counts, in any letter case; "1", "yes" or " true" with a space all give
// false.
bool boolvalue(const QString &text) {
  return text.compare(u"true", Qt::CaseInsensitive) == 0;
}
bool stringBool(const QString &text) {
  return boolvalue(text);
}

// Character 31 holds the place of a line end until ConvertCRtoBR turns it into a break. LF is not
// touched, so a CR LF pair becomes character 31 and LF.
QString ConvertCRs(const QString &text) {
  QString out = text;
  return out.replace(QChar(13), QChar(31));
}

QString ConvertCRtoBR(const QString &text) {
  QString out = text;
  return out.replace(QChar(31), QStringLiteral("<BR />"));
}

// Apply it once only: a second pass escapes the percent signs of the first, so "a b" becomes
// "a%20b" and then "a%2520b". Characters outside the table stay as they are.
QString ConvertURLencodings(const QString &text) {
  // '%' goes first so that the escapes added below are not escaped again.
  static const char *const kPairs[][2] = {
      {"%", "%25"}, {" ", "%20"}, {"!", "%21"}, {"*", "%2A"}, {"'", "%27"}, {"(", "%28"}, {")", "%29"},
      {";", "%3B"}, {":", "%3A"}, {"@", "%40"}, {"&", "%26"}, {"=", "%3D"}, {"+", "%2B"}, {"$", "%24"},
      {",", "%2C"}, {"/", "%2F"}, {"?", "%3F"}, {"#", "%23"}, {"[", "%5B"}, {"]", "%5D"}};
  QString out = text;
  for (const auto &pair : kPairs)
    out.replace(QLatin1String(pair[0]), QLatin1String(pair[1]));
  return out;
}

QString EncloseInString(const QString &text, const QString &quote) {
  return quote + text + quote;
}

bool IsValidEmail(const QString &text) {
  static const QRegularExpression kEmail(
      QStringLiteral(R"(\A[a-z0-9_+-]+(\.[a-z0-9_+-]+)*@[a-z0-9-]+(\.[a-z0-9-]+)*\.([a-z]{2,63})\z)"),
      QRegularExpression::CaseInsensitiveOption);
  return kEmail.match(text).hasMatch();
}

namespace {

int hexValue(QChar c) {
  if (c >= u'0' && c <= u'9')
    return c.unicode() - '0';
  if (c >= u'a' && c <= u'f')
    return c.unicode() - 'a' + 10;
  if (c >= u'A' && c <= u'F')
    return c.unicode() - 'A' + 10;
  return -1;
}

QString removeChars(QString text, std::initializer_list<char16_t> chars) {
  for (char16_t c : chars)
    text.remove(QChar(c));
  return text;
}

} // namespace

// NULs go before the search for "=", so one inside an escape cannot split it. For the pieces
// "caf=C3=A" and "9!", the first call returns "caf", keeps byte C3 in pending_ and "=A" in carry_;
// the second sees "=A9!" and returns "é!".
QString EmailTextDecoder::add(QStringView piece) {
  QString text = carry_ + removeChars(piece.toString(), {0});
  carry_.clear();
  // An escape cut by the end of this piece is finished by the next one.
  const qsizetype equals = text.lastIndexOf(u'=');
  // An escape is three characters long, so it is incomplete when its "=" is the last or next to
  // last one. The test for >= 0 is needed because a text shorter than two characters without "="
  // would pass the second test with -1.
  if (equals >= 0 && equals >= text.size() - 2) {
    carry_ = text.mid(equals);
    text.truncate(equals);
  }
  return decode(text);
}

// What is left in carry_ can no longer be completed, so decode treats it as the end of the text;
// that must come before the last flush to keep the order. Bytes still pending get the same filter
// that decode gives its own output. Afterwards the decoder is empty again.
QString EmailTextDecoder::finish() {
  QString out = decode(std::exchange(carry_, QString()));
  out += removeChars(flushed(), {3, 10, 9});
  return out;
}

QString EmailTextDecoder::flushed() {
  QString out = QString::fromUtf8(pending_);
  pending_.clear();
  return out;
}

// Bytes from escapes gather in pending_ until ordinary text or a broken escape follows, and the
// end of a call does not flush them. So "=C3=A9" gives bytes 195 and 169 and then one "é", even
// with a soft line break or the end of a piece between the two.
QString EmailTextDecoder::decode(const QString &text) {
  QString out;
  out.reserve(text.size());
  const qsizetype n = text.size();
  qsizetype i = 0;
  while (i < n) {
    // The text up to the next escape is taken as it is, in one piece.
    qsizetype equals = text.indexOf(u'=', i);
    if (equals < 0)
      equals = n;
    if (equals > i) {
      if (!pending_.isEmpty())
        out += flushed();
      out += QStringView(text).sliced(i, equals - i);
    }
    i = equals;
    if (i == n)
      break;
    // A soft line break joins the two lines.
    if (i + 1 < n && (text[i + 1] == u'\r' || text[i + 1] == u'\n')) {
      i += (text[i + 1] == u'\r' && i + 2 < n && text[i + 2] == u'\n') ? 3 : 2;
      continue;
    }
    const int hi = i + 1 < n ? hexValue(text[i + 1]) : -1;
    const int lo = i + 2 < n ? hexValue(text[i + 2]) : -1;
    // A broken escape stays as text: only the "=" is consumed here, and the scan goes on right
    // after it, so "=G1" comes out unchanged.
    if (hi < 0 || lo < 0) {
      if (!pending_.isEmpty())
        out += flushed();
      out += u'=';
      ++i;
      continue;
    }
    // Decoded bytes are turned into text as one UTF-8 run.
    pending_ += char(hi * 16 + lo);
    i += 3;
  }
  // Filtering after decoding also catches characters that came in as escapes, such as "=09" for a
  // tab.
  return removeChars(out, {3, 10, 9});
}

QString StripEmailEncodings(const QString &text) {
  EmailTextDecoder decoder;
  QString out = decoder.add(text);
  out += decoder.finish();
  return out;
}

QString Strip_All(const QString &text) {
  return removeChars(text, {u' ', 13, 10, 9, 3});
}

QString Strip_Returns(const QString &text) {
  return removeChars(text, {13, 10, 9, 3});
}

// The loop is needed because one pass only halves a run: four spaces become two, then one. The
// space after a line end must go while the CR or LF still marks it, so each pair is replaced
// before the single character. Lines are joined without a space: "a  b\r\n  c" gives "a bc".
QString Strip_Whitespace(const QString &text) {
  QString out = text;
  while (out.contains(QLatin1String("  ")))
    out.replace(QLatin1String("  "), QLatin1String(" "));
  out.replace(QLatin1String("\r "), QString());
  out.remove(QChar(13));
  out.replace(QLatin1String("\n "), QString());
  out.remove(QChar(10));
  return out;
}

// "pool.2011.kvl" gives "pool.2011", a name without a dot stays whole, and ".kvl" gives empty
// text.
QString nameWithoutExtension(const QString &fileName) {
  QStringList pieces = fileName.split(u'.');
  if (pieces.size() >= 2)
    pieces.removeLast();
  return pieces.join(u'.');
}

// Empty pieces are kept so that positions hold: "1,,3" gives three values, and an empty text gives
// one.
QList<double> SplitToDouble(const QString &text, const QString &delimiter) {
  QList<double> out;
  for (const QString &piece : text.split(delimiter, Qt::KeepEmptyParts, Qt::CaseInsensitive))
    out.append(NumberText::Parse(piece));
  return out;
}

QList<int> SplitToIntArray(const QString &text, const QString &delimiter) {
  QList<int> out;
  for (const QString &piece : text.split(delimiter, Qt::KeepEmptyParts, Qt::CaseInsensitive))
    out.append(NumberText::ParseInt(piece));
  return out;
}

// The limit of 1e15 keeps the cast to qint64 in range. Whole numbers below it print plainly;
// others use up to 15 significant digits, so 2.5 gives "2.5" and 1e15 gives "1e+15".
QString Str(double value) {
  if (std::isfinite(value) && value == std::trunc(value) && std::fabs(value) < 1e15)
    return QString::number(qint64(value));
  return QString::number(value, 'g', 15);
}

QString Str(int value) {
  return NumberText::FromInt(value);
}

QStringList ListArray(const PopupMenuContents &menu) {
  QStringList rows;
  for (int i = 0; i < menu.rowCount(); ++i)
    rows << menu.rowText(i);
  return rows;
}

// Only the listed codes stop a write. Any other, such as kFileNotFound (101), returns true without
// a message.
bool LastErrorCodeIsValid(int errorCode, const QString &absolutePath) {
  struct Known {
    int code;
    const char *title;
    const char *firstLine;
  };
  static const Known kKnown[] = {
      {32, "ERROR_SHARING_VIOLATION",
       "32  ERROR_LOCK_VIOLATION  The process cannot access the file because it is being used by another "
       "process."},
      {100, " DestDoesNotExistError",
       "100  DestDoesNotExistError  Destination does not exist. You will get this error only on CopyFileTo "
       "and "
       "MoveFileTo."},
      {102, "AccessDenied", "102  AccessDenied  Access was denied."},
      {103, "NotEnoughMemory", "103  NotEnoughMemory  You ran out of memory."},
      {104, "FileInUse", "104  FileInUse  The file is in use."},
      {105, "InvalidName", "105  InvalidName  You used an Invalid name."},
  };
  for (const Known &known : kKnown) {
    if (known.code != errorCode)
      continue;
    Question question;
    question.title = QString::fromLatin1(known.title);
    question.message = QString::fromLatin1(known.firstLine) + QStringLiteral("\n\n") + absolutePath;
    question.icon = FeedbackIcon::Caution;
    Feedback::instance().ask(question);
    return false;
  }
  return true;
}

void DeleteFilesFromFolder(const QString &folderPath) {
  const QFileInfo folderInfo(folderPath);
  if (folderInfo.isSymLink() || !folderInfo.isDir())
    return;
  QDir folder(folderPath);
  // Hidden and system items are listed too, since rmdir fails on a folder that still holds
  // anything. Leaving out "." and ".." keeps the recursion from climbing to the parent.
  const QFileInfoList items =
      folder.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
  for (qsizetype i = items.size() - 1; i >= 0; --i) {
    const QFileInfo &item = items[i];
    // This test must come before isDir, which follows a link and would send the recursion into the
    // target folder.
    if (item.isSymLink()) {
      QFile::remove(item.absoluteFilePath()); // the link only, never its target
    } else if (item.isDir()) {
      DeleteFilesFromFolder(item.absoluteFilePath());
      folder.rmdir(item.fileName());
    } else {
      QFile::remove(item.absoluteFilePath());
    }
  }
}

} // namespace Globals
