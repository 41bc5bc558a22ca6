/*
 * Builds one HTML page as a string: the entry's details first, then a table with a row per game.
 * Each row's game number gives the round label, and the entry's pick for it is an index into the
 * document's team list. Nothing is kept between calls.
 */
#include "mail/BracketPage.h"

#include "mainwindow/PoolDocument.h"
#include "model/EntryClass.h"
#include "reports/engine/HtmlText.h"

namespace BracketPage {

namespace {

// The limits rise, so each test implies the lower bound: game 49 fails 48 and passes 56, a Sweet
// 16 game.
QString roundOf(int game) {
  if (game > 63)
    return QStringLiteral("First Four");
  if (game <= 32)
    return QStringLiteral("Round of 64");
  if (game <= 48)
    return QStringLiteral("Round of 32");
  if (game <= 56)
    return QStringLiteral("Sweet 16");
  if (game <= 60)
    return QStringLiteral("Great 8");
  if (game <= 62)
    return QStringLiteral("Final Four");
  return QStringLiteral("Championship");
}

// An id outside the list or at an empty slot gives an empty name, so the game keeps its row with a
// blank pick.
QString teamName(const PoolDocument &doc, int id) {
  const TeamArray &teams = const_cast<PoolDocument &>(doc).poolTeams();
  if (id <= 0 || id >= teams.size() || !teams[id])
    return {};
  return teams[id]->name;
}

} // namespace

QString build(const PoolDocument &doc, const EntryClass &entry) {
  using HtmlText::escape;
  QString page = QStringLiteral("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>") +
                 escape(entry.name) + QStringLiteral("</title></head>\n<body>\n<h1>") + escape(entry.name) +
                 QStringLiteral("</h1>\n<p>Score: ") + QString::number(entry.score) +
                 QStringLiteral("</p>\n<p>Tiebreaker: ") + escape(entry.tie) +
                 QStringLiteral("</p>\n<table>\n<tr><th>Round</th><th>Game</th><th>Pick</th></tr>\n");
  // The First Four come first, as they are played first.
  QList<int> order;
  // UBoundPicks() is inclusive: 67 gives 64 to 67 here, then 1 to 63; 63 gives no First Four rows.
  for (int game = 64; game <= entry.UBoundPicks(); ++game)
    order.append(game);
  for (int game = 1; game <= qMin(63, entry.UBoundPicks()); ++game)
    order.append(game);
  // The team name is filled in last, so a "%1" inside it is not taken for a placeholder.
  for (int game : order)
    page += QStringLiteral("<tr><td>%1</td><td>%2</td><td>%3</td></tr>\n")
                .arg(roundOf(game))
                .arg(game)
                .arg(escape(teamName(doc, entry.picks(game))));
  return page + QStringLiteral("</table>\n</body></html>\n");
}

} // namespace BracketPage
