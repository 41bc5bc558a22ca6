#pragma once

#include <QList>
#include <QString>

// Fills the places of a page template in one pass over the template: text put in for one
// place is never searched for another, so a name that happens to hold "#report#" or
// "#date#" stays as written. A place is filled at its first occurrence, or at every one.
// The place where a page template imports the master style sheet; a page that must stand on
// its own (a preview, a mailed page) gets the sheet's text there instead.
inline const QString kMasterStylesImport = QStringLiteral("@import url(\"MasterStyles.css\");");

class PlaceholderFill {
public:
  PlaceholderFill &first(const QString &place, const QString &value);
  PlaceholderFill &every(const QString &place, const QString &value);
  QString apply(const QString &text) const;

private:
  struct Slot {
    QString place;
    QString value;
    bool every = false;
  };
  QList<Slot> slots_;
};
