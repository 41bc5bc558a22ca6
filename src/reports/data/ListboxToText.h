#pragma once

#include <QList>
#include <QString>

class QAbstractItemModel;

// Exports of a list as the user sees it (rows in their present order, shown headings): space
// aligned text, tab-delimited text and the report XML. Hidden columns are left out of the two
// text exports. A TAB or a line break inside a cell would break a line or a field, so both
// text exports write it as a blank.
class ListboxToText {
public:
  struct List {
    const QAbstractItemModel *model = nullptr;
    bool headings = true;
    QList<bool> hidden; // per column; a missing entry is a shown column
  };

  QString ToSpaceDelimitedText(const List &list, int gap);
  static QString ToTabDelimitedText(const List &list);
  // The report XML; saved to the file too when a path is given. An empty text and the error
  // when the file could not be written.
  static QString ToXMLFile(const List &list, const QString &path = {}, QString *error = nullptr);

  // A heading as an XML element name: kept when it is one, otherwise made one.
  static QString elementName(const QString &heading);

  QList<int> ColLength; // longest text per column, from the last space-aligned export

private:
  void SetColumnLengths(const List &list);
  static QString AddSpaces(const QString &text, int length, int gap);
};
