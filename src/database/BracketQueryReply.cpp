/*
 * Turns the service's text reply into an outcome and a list of rows. parse() first looks for the
 * markers that settle the outcome, then cuts out each row and passes its inside to readRow(),
 * which accepts it whole or not at all. The element table, field() and the length check in
 * readRow() share one numbering of the seven elements, so they must change together.
 */
#include "database/BracketQueryReply.h"

#include <array>

QStringList DatabaseRow::columns() const {
  return {QString::number(rowID), poolMgrID, poolFileID, bracketName, bracketEmail, bracketData, time};
}

const QString &BracketQueryReply::noAccountMarker() {
  static const QString marker = QStringLiteral("No Pool Manager Account");
  return marker;
}

namespace {

// The position here is the element number: field() lists its targets in the same order, and
// readRow() gives number 5, the bracket data, the larger limit.
const std::array<QLatin1String, 7> kElements = {QLatin1String("rowID"),        QLatin1String("poolMgrID"),
                                                QLatin1String("poolFileID"),   QLatin1String("bracketName"),
                                                QLatin1String("bracketEmail"), QLatin1String("bracketData"),
                                                QLatin1String("time")};

// The row number is first kept as text, because DatabaseRow holds it as an integer and it has yet
// to be checked. The element must be 0 to 6.
QString *field(DatabaseRow &row, int element, QString &rowID) {
  QString *fields[] = {&rowID,           &row.poolMgrID, &row.poolFileID, &row.bracketName, &row.bracketEmail,
                       &row.bracketData, &row.time};
  return fields[element];
}

// A value is text: anything that opens a tag inside it means the row is not what it claims.
bool plainValue(QStringView value) {
  // "a < b" passes, since a blank follows the sign, while "<b" and "</" are refused. An empty
  // value passes.
  for (qsizetype i = 0; i + 1 < value.size(); ++i)
    if (value[i] == QLatin1Char('<') && (value[i + 1].isLetter() || value[i + 1] == QLatin1Char('/')))
      return false;
  return true;
}

bool wholeNumber(const QString &text, qint64 &number) {
  // Eighteen digits always fit in a qint64, so the conversion below cannot overflow. Signs and
  // blanks are refused by the digit check.
  if (text.isEmpty() || text.size() > 18)
    return false;
  for (const QChar c : text)
    if (c < QLatin1Char('0') || c > QLatin1Char('9'))
      return false;
  number = text.toLongLong();
  return true;
}

} // namespace

// On false the row may be partly filled, so the caller must drop it. Elements that are absent stay
// empty, except rowID: without it the final number check fails.
bool BracketQueryReply::readRow(QStringView text, DatabaseRow &row) {
  QString rowID;
  bool seen[7] = {};
  qsizetype at = 0;
  while (true) {
    while (at < text.size() && text[at].isSpace())
      ++at;
    if (at == text.size())
      break;
    if (text[at] != QLatin1Char('<'))
      return false;
    const qsizetype close = text.indexOf(QLatin1Char('>'), at);
    if (close < 0)
      return false;
    const QStringView name = text.mid(at + 1, close - at - 1);
    int element = -1;
    for (int e = 0; e < 7; ++e)
      if (name == kElements[e])
        element = e;
    if (element < 0 || seen[element])
      return false;
    seen[element] = true;
    const QString closing = QStringLiteral("</") + kElements[element] + QLatin1Char('>');
    const qsizetype end = text.indexOf(closing, close + 1);
    if (end < 0)
      return false;
    const QStringView value = text.mid(close + 1, end - close - 1);
    const qsizetype limit = element == 5 ? kMaxDataLength : kMaxValueLength;
    // Length and content are checked before the value is copied into the row.
    if (value.size() > limit || !plainValue(value))
      return false;
    *field(row, element, rowID) = value.toString();
    at = end + closing.size();
  }
  return wholeNumber(rowID, row.rowID);
}

BracketQueryReply BracketQueryReply::parse(const QString &reply) {
  BracketQueryReply result;
  // The order matters: a refusal or a missing account is recognized even when the reply lacks the
  // query title, which is required only after these two.
  if (reply.contains(QLatin1String("Database Access denied"), Qt::CaseInsensitive)) {
    result.outcome = Outcome::Refused;
    return result;
  }
  if (reply.contains(noAccountMarker(), Qt::CaseInsensitive)) {
    result.outcome = Outcome::NoAccount;
    return result;
  }
  if (!reply.contains(QLatin1String("Kestrova Brackets Query"), Qt::CaseInsensitive)) {
    result.outcome = Outcome::Invalid;
    return result;
  }
  // One pass over the reply: each row from its opening tag to the first closing tag after it.
  static const QString open = QStringLiteral("<row>"), close = QStringLiteral("</row>");
  qsizetype at = 0;
  bool anyRow = false;
  while ((at = reply.indexOf(open, at)) >= 0) {
    const qsizetype end = reply.indexOf(close, at + open.size());
    anyRow = true;
    if (end < 0) { // cut off: the last row never ended
      ++result.rejectedRows;
      break;
    }
    DatabaseRow row;
    if (readRow(QStringView(reply).mid(at + open.size(), end - at - open.size()), row))
      result.rows.append(row);
    else
      ++result.rejectedRows;
    // The search resumes after the closing tag whether or not the row was accepted, so one bad row
    // does not cost the ones after it.
    at = end + close.size();
  }
  // Rows means that a row was found, even if all were rejected; the caller has to look at rows and
  // rejectedRows as well.
  result.outcome = anyRow ? Outcome::Rows : Outcome::NoRows;
  return result;
}
