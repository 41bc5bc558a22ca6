#pragma once

#include <QList>
#include <QString>

// One bracket the database service keeps for the pool: the values of a "row" element.
struct DatabaseRow {
  qint64 rowID = 0;
  QString poolMgrID, poolFileID, bracketName, bracketEmail, bracketData, time;
  // The list's seven columns, in the service's order.
  QStringList columns() const;
};

// The service's answer to a bracket query. Markers decide the outcome; each "row" element is
// read once, strictly: only the seven known elements, each at most once, holding plain text of
// a bounded length, with nothing but blanks between them. A row that breaks these rules is
// left out and counted, never guessed at.
class BracketQueryReply {
public:
  enum class Outcome { Refused, NoAccount, Invalid, NoRows, Rows };

  static BracketQueryReply parse(const QString &reply);

  Outcome outcome = Outcome::Invalid;
  QList<DatabaseRow> rows;
  int rejectedRows = 0;

  // The service's text when it knows no account for the pool manager key.
  static const QString &noAccountMarker();
  // The longest value read: bracket data, and every other element.
  static constexpr qsizetype kMaxDataLength = 65536;
  static constexpr qsizetype kMaxValueLength = 1024;

private:
  static bool readRow(QStringView text, DatabaseRow &row);
};
