#pragma once

#include "model/EntryClass.h"

#include <QList>
#include <QString>
#include <QStringList>

class FileClass;

// The link from a standings row to an entry's bracket: either the entry's own static page or
// the one script page with the whole bracket carried in the link's query. The query's pick
// code is read back by the script page of this and of earlier sites, so its bit layout never
// changes.
class BracketLinks {
public:
  // The two 18-digit hexadecimal texts of the query: which feeder won each game, and which
  // games have no pick.
  struct PickCode {
    QString picks;
    QString notMade;
    // Games whose pick is neither team the entry itself moved into that game; they travel as
    // "no pick" so the page never shows a team the entry did not choose.
    QList<int> strayGames;
  };

  BracketLinks(const FileClass &store, const TeamArray &teams, int tiebreaker);

  // The href of an entry's name in the standings. A stray pick adds the entry's name to
  // `warnings` (once per entry), which the standings builder shows after all rows.
  QString GetBracketWebLink(const EntryClass &entry, QStringList &warnings) const;
  // Whether those links carry the entry's score and picks (a script bracket's do).
  bool LinksFollowScores() const;
  // "Bracket" + extension + the query of the entry's whole bracket.
  QString GetBracketJavaLink(const EntryClass &entry, QStringList &warnings) const;

  // Plays the entry's bracket through the 136 slots of the pool's numbering.
  static PickCode encode(const EntryClass &entry, const TeamArray &teams, const QList<int> &firstFourSlots);
  // The four first-round slots the First Four winners enter, as the pool stores them; a
  // missing or impossible slot is 0, which no game reads.
  static QList<int> firstFourSlots(const FileClass &store);
  // One query value, percent-encoded whole (UTF-8, only unreserved characters left as they
  // are); line ends, tabs and character 3 are dropped first.
  static QString queryValue(const QString &text);
  // The window.open features of the window a bracket link opens in (its size as the setting
  // writes it, then the window's bars); empty when links open in place.
  static QString popupFeatures(const FileClass &store);

  // The static page of an entry: "bracket" + ID + extension.
  static QString staticPageName(int id, const QString &extension);
  static QString scriptPageName(const QString &extension);
  static QString extension(const FileClass &store);

private:
  const FileClass &store_;
  const TeamArray &teams_;
  int tiebreaker_;
};
