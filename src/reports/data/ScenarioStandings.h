#pragma once

#include "model/EntryClass.h"
#include "reports/data/ReportCellRows.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class PoolContext;

// The standings rows of the what-if tables of one kind of entry, as cells. Every scenario
// ranks the same entries under another final: what no final changes (the movement, the
// participant's fields, the tie-breaker, paid) is made once per entry and shared by every
// scenario's row, which makes only its rank, scores and final-four cells, and those from texts
// made before wherever they are the same. The name cell is shared while its link stays the
// same: a link may carry what the scenario changes (a script bracket's score and picks).
//
// Links are asked for on the calling thread only; the rows of several scenarios may be made
// on threads of their own at once.
class ScenarioStandings {
public:
  struct Format {
    bool marks = false;
    bool compact = false;
    bool keyRow = false;
    QString numbers;
    // The link of an entry carries what a scenario changes: it is asked for in every scenario.
    bool linksFollowScores = false;
  };
  // `link` gives an entry's name-cell link text.
  ScenarioStandings(const PoolContext &pool, Format format, std::function<QString(const EntryClass &)> link);

  // Makes the shared cells of `entries`: entries[0] holds the results (the key row, when shown,
  // is a copy of it) and the others the entries every scenario ranks. The links are asked for
  // first, on the calling thread; the cells may then be made on another.
  void askLinks(const EntryArray &entries);
  void makeShared(const EntryArray &entries);

  // One scenario's rows, best first, and the entries they show, in the same order.
  struct Table {
    ReportCellRows rows;
    EntryArray ranked;
    // The link each row's name cell was made with, where links follow scores.
    QStringList links;
  };
  // The rows of copies of the shared entries (in the same order) as the scenario scored them.
  // Ranks the copies. Reads only what share() made: scenarios may call it side by side.
  Table rows(const EntryArray &entries) const;
  // Gives every row the link of its entry as the scenario left it, where links follow scores.
  void link(Table &table);

private:
  // An entry's cells as first made; the cells that scenarios change are left null.
  struct Shared {
    std::vector<const MadeCell *> cells;
    QString link;
    qsizetype scoreAt = 0;
    qsizetype rounds = 0;
  };
  Shared made(EntryClass &entry, const QString &link, MadeCellStore &store) const;
  // The key row's entry: a copy of the results, not ranked.
  static EntryClass keyOf(const EntryClass &results);

  const PoolContext &pool_;
  Format format_;
  std::function<QString(const EntryClass &)> link_;
  // Every cell made here, kept alive by each table made of them: the shared cells are made in
  // parts, side by side, each part in a store of its own.
  std::shared_ptr<MadeCellStore> store_ = std::make_shared<MadeCellStore>();
  std::vector<std::shared_ptr<MadeCellStore>> parts_;
  std::vector<Shared> shared_;
  Shared key_;
  QStringList links_;
  QString keyLink_;
};
