#include "exchange/EntryInfoUpdate.h"

#include "base/Feedback.h"
#include "exchange/BracketTextFile.h"
#include "mainwindow/PoolDocument.h"
#include "model/Globals.h"
#include "store/NumberText.h"

#include <algorithm>
#include <stdexcept>

namespace EntryInfoUpdate {

namespace {

struct Maps {
  QHash<int, int> idToIndex;
  QHash<QString, int> teamNameId; // lower-case names
};

Maps buildMaps(const PoolDocument &doc) {
  Maps maps;
  const EntryArray &entries = doc.pool.poolEntries;
  for (qsizetype i = 0; i < entries.size(); ++i)
    maps.idToIndex.insert(entries[i]->ID, static_cast<int>(i));
  for (const TeamRef &team : doc.pool.poolTeams)
    if (team)
      maps.teamNameId.insert(team->name.toLower(), team->ID);
  return maps;
}

class LineReader {
public:
  LineReader(const QStringList &fields, const HeaderMap &header) : fields_(fields), header_(header) {}
  bool has(const QString &title) const { return header_.contains(title.toLower()); }
  QString cell(const QString &title) const {
    const int column = header_.value(title.toLower(), -1);
    if (column < 0 || column >= fields_.size())
      throw std::runtime_error("missing field");
    return BracketTextFile::unescapeField(fields_[column]);
  }

private:
  const QStringList &fields_;
  const HeaderMap &header_;
};

bool UpdateBracketInfo(PoolDocument &doc, const Maps &maps, const QStringList &fields,
                       const HeaderMap &header) {
  const LineReader line(fields, header);
  if (!line.has(QStringLiteral("Unique ID")))
    return false;
  const int id = NumberText::ParseInt(line.cell(QStringLiteral("Unique ID")));
  if (!maps.idToIndex.contains(id))
    return false;
  EntryClass &entry = *doc.pool.poolEntries[maps.idToIndex.value(id)];
  auto text = [&](int n, QString &target) {
    const QString title = BracketTextFile::entryFieldName(doc, n);
    if (line.has(title))
      target = line.cell(title);
  };
  auto flag = [&](const QString &title, bool &target) {
    if (line.has(title))
      target = Globals::stringBool(line.cell(title));
  };
  text(0, entry.name);
  text(1, entry.email);
  for (int i = 0; i < entry.info.size(); ++i)
    text(i + 2, entry.info[i]);
  flag(QStringLiteral("Paid"), entry.paid);
  flag(QStringLiteral("QuikPik"), entry.quikPik);
  flag(QStringLiteral("Bogus"), entry.bogus);
  if (line.has(QStringLiteral("Tiebreaker")))
    entry.tie = line.cell(QStringLiteral("Tiebreaker"));
  for (int g = 1; g <= entry.UBoundPicks(); ++g) {
    const QString title = QStringLiteral("Pick ") + QString::number(g);
    if (!line.has(title))
      continue;
    const auto team = maps.teamNameId.constFind(line.cell(title).toLower());
    if (team != maps.teamNameId.cend() && BracketTextFile::validPick(doc, team.value()))
      entry.setPicks(g, std::abs(team.value()));
  }
  return true;
}

} // namespace

HeaderMap GetHeaderMap(const PoolDocument &doc, const QString &headerLine, const QString &delimiter) {
  QSet<QString> known;
  for (const QString &title : BracketTextFile::CreateImportExportHeader(doc).split(QLatin1Char('\t')))
    known.insert(BracketTextFile::unescapeField(title).toLower());
  HeaderMap map;
  const QStringList columns = headerLine.split(delimiter);
  for (qsizetype c = columns.size() - 1; c >= 0; --c) {
    const QString title = BracketTextFile::unescapeField(columns[c]).toLower();
    if (known.contains(title))
      map.insert(title, static_cast<int>(c));
  }
  return map;
}

UpdateResult UpdateBracketInfoFromTextFile(PoolDocument &doc, const QString &text, const QString &delimiter) {
  UpdateResult result;
  const QStringList lines = BracketTextFile::splitLines(text);
  if (text.isEmpty() || !doc.fc)
    return result;
  result.ran = true;
  const Maps maps = buildMaps(doc);
  const HeaderMap header = GetHeaderMap(doc, lines[0], delimiter);
  try {
    for (qsizetype i = 1; i < lines.size(); ++i) {
      // Blank lines (the one after the final line end above all) name no entry.
      if (lines[i].trimmed().isEmpty())
        continue;
      if (UpdateBracketInfo(doc, maps, lines[i].split(delimiter), header))
        ++result.updated;
    }
  } catch (const std::exception &) {
    result.failed = true;
  }
  doc.markEntriesChanged();
  doc.CalculateAllScores();
  doc.SetSaved(false);
  result.fieldCount = std::min(static_cast<int>(header.size()) - 1, 78);
  return result;
}

void tellUpdateResult(const UpdateResult &result) {
  if (!result.ran)
    return;
  Feedback &feedback = Feedback::instance();
  if (result.failed) {
    feedback.notify(QStringLiteral("Problem occured with import. Be sure this is a text file."));
    return;
  }
  const int n = result.updated;
  if (n == 0) {
    feedback.notify(
        QStringLiteral("No Brackets were updated. Is file correctly formatted?"),
        QStringLiteral("File must be tab-delimited and contain valid header fields (Hint: Use File -> "
                       "Export File menu item for valid header information)"));
    return;
  }
  const QString fields = QString::number(result.fieldCount) + QStringLiteral(" Fields of ");
  feedback.notify(n == 1 ? fields + QStringLiteral("1 Bracket was updated.")
                         : fields + QString::number(n) + QStringLiteral(" Brackets were updated."));
}

} // namespace EntryInfoUpdate
