#pragma once

#include "model/EntryClass.h"

#include <QList>
#include <QString>
#include <QStringList>

class PoolDocument;
class ReportManager;

// One entry's bracket as a whole web page: the report page frame with the static bracket
// template in its report area. Everything the pages of one run share (templates, style
// sheets, report menu, team texts, settings) is read once when the builder is made, so a
// site of thousands of pages fills only what differs per entry. Every pool text is escaped
// for HTML where it goes in.
class BracketPageStatic {
public:
  BracketPageStatic(const PoolDocument &document, const ReportManager &rc);

  // The page of an entry; the empty text, with the reason in *error, when it cannot be made.
  QString page(const EntryClass &entry, QString *error = nullptr) const;
  // The page for callers that show or write it at once (results report, preview, mail): a
  // failure is shown to the user, with its reason, and gives the empty text.
  QString BuildBracket(const EntryClass &entry) const;

  // A bracket file that could not be written.
  static QString failureMessage();
  // A page the pool's data cannot make (a pick of no team, too few teams).
  static QString pageFailureMessage();

private:
  QString fillBracket(const EntryClass &entry) const;
  QString pickText(const EntryClass &entry, int game) const;
  const QString &abbrOf(int team, int game) const;
  QString mailLink(const QString &email) const;
  QString frame(const EntryClass &entry, const QString &bracket) const;

  const EntryClass *results_ = nullptr;
  QString frameTemplate_;
  QString bracketTemplate_;
  QString styles_;
  QString reportMenu_;
  QString dateLine_;
  QString webTitleLine_;
  bool menuOnParticipants_ = true;
  bool marks_ = true;
  bool includeEmail_ = false;
  bool firstFour_ = false;
  bool tiebreaker_ = false;
  QStringList firstFourParts_;
  QStringList regions_;
  QStringList infoLabels_; // the pool's names of information fields 1 to 5, escaped
  QStringList teamTexts_; // 1 to 64, with records when shown
  QStringList abbrs_;     // every team of the pool, escaped
  QList<bool> eliminated_;
  QString setupError_;
};
