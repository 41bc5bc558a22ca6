#pragma once

#include "model/EntryClass.h"
#include "reports/data/ReportCellRows.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

class PoolContext;

// The standings rows of the what-if tables of one kind of entry, as cells. Every scenario
// ranks the same entries under another final: what no final changes (the movement, the
// participant's fields, the tie-breaker, paid) is made once per entry and shared by every
// scenario's row, which makes only its rank, scores and final-four cells, and those from texts
// made before wherever they are the same. The name cell is shared while its link stays the
// same: a link may carry what the scenario changes (a script bracket's score and picks).
class ScenarioStandings {
public:
  struct Format {
    bool marks = false;
    bool compact = false;
    bool keyRow = false;
    QString numbers;
  };
  // `link` gives an entry's name-cell link text.
  ScenarioStandings(const PoolContext &pool, Format format, std::function<QString(const EntryClass &)> link);

  // The rows of `entries` as they are scored now, best first: entries[0] holds the scenario's
  // results (the key row, when shown, is a copy of it) and the others the same entries on
  // every call. Ranks the entries.
  ReportCellRows rows(const EntryArray &entries);

private:
  // An entry's cells as first made; the cells that scenarios change are left null.
  struct Shared {
    std::vector<const MadeCell *> cells;
    QString link;
    qsizetype scoreAt = 0;
    qsizetype rounds = 0;
  };
  Shared &sharedCells(EntryClass &entry, const QString &link);
  const MadeCell *made(const QString &text);
  const MadeCell *number(double value);
  const MadeCell *finalFourCell(int team, int mark);
  const MadeCell *rank(const QString &text);

  const PoolContext &pool_;
  Format format_;
  std::function<QString(const EntryClass &)> link_;
  EntryRef key_;
  // Every cell made, kept alive by each table made of them.
  std::shared_ptr<MadeCellStore> store_ = std::make_shared<MadeCellStore>();
  QHash<const EntryClass *, Shared> shared_;
  std::unordered_map<quint64, const MadeCell *> numbers_;
  std::unordered_map<quint64, const MadeCell *> finalFour_;
  QHash<QString, const MadeCell *> ranks_;
};
