#pragma once

#include <QFont>
#include <QPicture>
#include <QString>

class EntryClass;
class PoolDocument;
class QPainter;

// Composes one printed bracket page: the outline, the pool's title and region names, the 64
// first-round teams with seeds and records and, for an entry, its picks, finalists, champion,
// tiebreaker, name, e-mail, score and QuikPik mark. The painter works in points with the
// origin at the printable area's top-left corner; text stands on its baseline.
class BracketSheet {
public:
  explicit BracketSheet(const PoolDocument &pool);

  // The pool's web title, as printed at the top of every page.
  QString title() const;
  // Draws a whole page; no entry gives the blank bracket.
  void composePage(QPainter &p, const QPicture &outline, const EntryClass *entry);

  // The texts of first-round slots 1 to 64 for a page (index 0 unused): name, seed, record.
  void initializeTeams(const EntryClass *entry);
  QString t[65];
  QString ts[65];
  QString rc[65];

  void PrintTitle(QPainter &p, int left, int top, const QString &title);
  void PrintTeams(QPainter &p, int left, int top, const EntryClass *entry);
  void PrintPicks(QPainter &p, int left, int top, const EntryClass &entry);

private:
  void leftPicks(QPainter &p, int x, int y, int half, const EntryClass &entry);
  void rightPicks(QPainter &p, int x, int y, int half, const EntryClass &entry);
  // The name of the team an entry picked for a game; empty for no pick or an unknown team.
  QString pickName(const EntryClass &entry, int game) const;
  void setTeamTexts(int slot, int team);
  void setFont(QPainter &p, const QString &family, int size, bool italic = false, bool bold = false);
  double width(const QPainter &p, const QString &text) const;
  enum class Align { Left, Right, Centre };
  // Text from x, ending at x, or centred on x (half the width, fraction dropped). With a room
  // (points), a wider text is narrowed, and cut short when narrowing alone cannot make it fit,
  // so it never runs over the lines and texts beside it.
  void drawFitted(QPainter &p, const QString &text, int x, int y, double room, Align align,
                  const QString &kept = {});
  void drawCentred(QPainter &p, const QString &text, int x, int y, double room = 0);
  void drawRightAligned(QPainter &p, const QString &text, int x, int y, double room = 0);
  // A team's name and record from x, kept within `room` points of its box.
  void drawTeam(QPainter &p, const QString &name, const QString &record, int x, int y, int room);

  const PoolDocument &pool_;
};
