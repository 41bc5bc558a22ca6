#include "PoolFiles.h"

#include "model/FileClass.h"
#include "store/ZrCrypt.h"

#include <QFile>

namespace PoolFiles {

GeneratedPool generate(int entries, int resultsThroughRound, quint32 seed) {
  PoolSpec spec;
  spec.seed = seed;
  spec.entries = entries;
  spec.resultsThroughRound = resultsThroughRound;
  spec.reports = 3;
  return PoolGenerator(seed).Generate(spec);
}

QString documentText(const GeneratedPool &pool, const QList<std::pair<QString, QString>> &extra) {
  FileClass fc;
  PoolGenerator::Store(pool, fc);
  for (const auto &[key, value] : extra)
    fc.SetString(key, value);
  return fc.WriteDataString();
}

QString withoutReport(const QString &text, int number) {
  return withoutKeys(text, QStringLiteral("Reports(%1) ").arg(number));
}

QString withoutKeys(const QString &text, const QString &prefix) {
  QStringList lines = text.split(u'\r');
  lines.removeIf([&](const QString &line) { return line.startsWith(prefix); });
  return lines.join(u'\r');
}

bool writeEnciphered(const QString &path, const QString &text) {
  return ZrCrypt::EncryptFile(text, path);
}

bool writePlain(const QString &path, const QString &text) {
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
    return false;
  return file.write(text.toUtf8()) >= 0;
}

QString olderDocumentText(const OlderPool &older) {
  FileClass fc;
  fc.SetString(QStringLiteral("Application Name"), QStringLiteral("Kestrova 2010"));
  fc.SetString(QStringLiteral("Kestrova 2015 Version"), QStringLiteral("2.0.1"));
  TeamArray teams;
  for (int id = 0; id <= older.teams; ++id) {
    auto team = std::make_shared<TeamClass>();
    team->ID = id;
    team->name = id == 0 ? QString() : QStringLiteral("Team %1").arg(id);
    team->record = QStringLiteral("20-%1").arg(id % 10);
    team->seed = id == 0 ? 0 : (id - 1) % 16 + 1;
    teams.append(team);
  }
  fc.Set_KV_Array_Team(QStringLiteral("Pool Teams"), teams);
  EntryArray entries;
  for (int i = 0; i < older.picks.size(); ++i) {
    auto entry = std::make_shared<EntryClass>(64);
    entry->ID = i;
    entry->name = i == 0 ? QStringLiteral("The Results") : QStringLiteral("Entry %1").arg(i);
    for (int g = 0; g <= 64 && g < older.picks[i].size(); ++g)
      entry->picksArray[g] = older.picks[i][g];
    entries.append(entry);
  }
  fc.Set_KV_Array_Entry(QStringLiteral("Pool Entries"), entries);
  if (older.playIn)
    fc.SetBoolean(QStringLiteral("Playin Game"), true);
  if (older.playInNextSeed >= 0)
    fc.SetInteger(QStringLiteral("Playin NextSeed"), older.playInNextSeed);
  if (!older.scoringValues.isEmpty())
    fc.SetArrayDouble(QStringLiteral("Scoring Values"), older.scoringValues);
  return fc.WriteDataString();
}

} // namespace PoolFiles
