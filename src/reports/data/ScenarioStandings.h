#pragma once

#include "model/EntryClass.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <unordered_map>

class PoolContext;

// The standings rows of the what-if tables of one kind of entry, as cells. Every scenario
// ranks the same entries under another final: what no final changes (the movement, the name
// with its link, the participant's fields, the tie-breaker, paid) is made once per entry and
// shared by every scenario's row, which makes only its rank, scores and final-four cells, and
// those from texts made before wherever they are the same.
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
  QList<QStringList> rows(const EntryArray &entries);

private:
  // An entry's row as first made, and where the cells that scenarios change stand in it.
  struct Shared {
    QStringList cells;
    qsizetype scoreAt = 0;
    qsizetype rounds = 0;
  };
  Shared &sharedCells(EntryClass &entry);
  const QString &number(double value);
  const QString &finalFourCell(int team, int mark);

  const PoolContext &pool_;
  Format format_;
  std::function<QString(const EntryClass &)> link_;
  EntryRef key_;
  QHash<const EntryClass *, Shared> shared_;
  std::unordered_map<quint64, QString> numbers_;
  std::unordered_map<quint64, QString> finalFour_;
};
