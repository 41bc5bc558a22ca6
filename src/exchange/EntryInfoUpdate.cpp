#include "exchange/EntryInfoUpdate.h"

#include "base/Feedback.h"
#include "base/NumberText.h"
#include "document/PoolDocument.h"
#include "exchange/BracketTextFile.h"
#include "model/Globals.h"

#include <QBuffer>
#include <QSet>

#include <cstdlib>
#include <stdexcept>

namespace EntryInfoUpdate {

namespace {

struct Maps {
  QHash<int, int> idToIndex;
  QHash<QString, int> teamNameId; // lower-case names
};

Maps buildMaps(const PoolDocument &doc) {
  Maps maps;
  const EntryArray &entries = doc.pool().poolEntries;
  for (qsizetype i = 0; i < entries.size(); ++i)
    maps.idToIndex.insert(entries[i]->ID, static_cast<int>(i));
  for (const TeamRef &team : doc.pool().poolTeams)
    if (team)
      maps.teamNameId.insert(team->name.toLower(), team->ID);
  return maps;
}

// A line without the cell of a column it is read from.
class MissingCell : public std::runtime_error {
public:
  explicit MissingCell(const QString &title) : std::runtime_error("missing field"), title_(title) {}
  const QString &title() const { return title_; }

private:
  QString title_;
};

class LineReader {
public:
  LineReader(const QStringList &fields, const HeaderMap &header) : fields_(fields), header_(header) {}
  bool has(const QString &title) const { return header_.contains(title.toLower()); }
  QString cell(const QString &title) const {
    const int column = header_.value(title.toLower(), -1);
    if (column < 0 || column >= fields_.size())
      throw MissingCell(title);
    return BracketTextFile::unescapeField(fields_[column]);
  }

private:
  const QStringList &fields_;
  const HeaderMap &header_;
};

// Updates the entry the line names (its index into `index`); false when it names none. The
// line is read into a copy that replaces the entry only once every cell was read, so a failing
// line changes nothing. `changed` receives the number of fields whose value differs from before.
bool UpdateBracketInfo(PoolDocument &doc, const Maps &maps, const QStringList &fields,
                       const HeaderMap &header, int &index, int &changed) {
  const LineReader line(fields, header);
  if (!line.has(QStringLiteral("Unique ID")))
    return false;
  const int id = NumberText::ParseInt(line.cell(QStringLiteral("Unique ID")));
  if (!maps.idToIndex.contains(id))
    return false;
  index = maps.idToIndex.value(id);
  EntryClass &target = *doc.pool().poolEntries[index];
  EntryClass entry = target;
  int count = 0;
  auto set = [&count](auto &field, const auto &value) {
    if (field != value) {
      field = value;
      ++count;
    }
  };
  auto text = [&](int n, QString &field) {
    const QString title = BracketTextFile::entryFieldName(doc, n);
    if (line.has(title))
      set(field, line.cell(title));
  };
  auto flag = [&](const QString &title, bool &field) {
    if (line.has(title))
      set(field, Globals::stringBool(line.cell(title)));
  };
  text(0, entry.name);
  text(1, entry.email);
  for (int i = 0; i < entry.info.size(); ++i)
    text(i + 2, entry.info[i]);
  flag(QStringLiteral("Paid"), entry.paid);
  flag(QStringLiteral("QuikPik"), entry.quikPik);
  flag(QStringLiteral("Bogus"), entry.bogus);
  if (line.has(QStringLiteral("Tiebreaker")))
    set(entry.tie, line.cell(QStringLiteral("Tiebreaker")));
  for (int g = 1; g <= entry.UBoundPicks(); ++g) {
    const QString title = QStringLiteral("Pick ") + QString::number(g);
    if (!line.has(title))
      continue;
    const auto team = maps.teamNameId.constFind(line.cell(title).toLower());
    if (team != maps.teamNameId.cend() && BracketTextFile::validPick(doc, team.value()))
      set(entry.picksArray[g], std::abs(team.value()));
  }
  target = std::move(entry);
  changed = count;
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

UpdateResult UpdateBracketInfoFromTextFile(PoolDocument &doc, QIODevice &file, const QString &delimiter) {
  UpdateResult result;
  // An empty file runs nothing.
  if (!doc.fc() || file.atEnd())
    return result;
  // A spreadsheet may add columns of its own beside the pool's: the header line may run to four
  // times the pool's own before the file is taken for one of another kind.
  const qsizetype longest = 4 * BracketTextFile::CreateImportExportHeader(doc).size();
  QByteArray rest;
  const std::optional<QString> headerLine = BracketTextFile::readHeaderLine(file, longest, rest);
  result.ran = true;
  const HeaderMap header = headerLine ? GetHeaderMap(doc, *headerLine, delimiter) : HeaderMap();
  result.headerValid = header.contains(QStringLiteral("unique id"));
  // Without the column that names the entries no line can update one: the rest is not read.
  if (!result.headerValid)
    return result;
  rest += file.readAll();
  const QStringList lines = BracketTextFile::splitLines(QString::fromUtf8(rest));
  rest.clear();
  const Maps maps = buildMaps(doc);
  QSet<int> changedEntries;
  for (qsizetype i = 0; i < lines.size(); ++i) {
    // Blank lines (the one after the final line end above all) name no entry.
    if (lines[i].trimmed().isEmpty())
      continue;
    ++result.lines;
    int index = -1, changed = 0;
    try {
      if (!UpdateBracketInfo(doc, maps, lines[i].split(delimiter), header, index, changed))
        continue;
    } catch (const MissingCell &missing) {
      result.failed = true;
      // The header is line 1.
      result.failure =
          QStringLiteral("Line %1 has no \"%2\" value. It and the lines after it were not applied.")
              .arg(i + 2)
              .arg(missing.title());
      break;
    }
    ++result.updated;
    if (changed > 0) {
      result.fieldCount += changed;
      changedEntries.insert(index);
    }
  }
  result.changedBrackets = static_cast<int>(changedEntries.size());
  // Changes made before a failing line stay, rescored and unsaved, so none is lost at the next
  // save; a file that changed nothing leaves the pool saved.
  if (result.fieldCount > 0) {
    doc.markEntriesChanged();
    doc.CalculateAllScores();
  }
  return result;
}

UpdateResult UpdateBracketInfoFromTextFile(PoolDocument &doc, const QString &text, const QString &delimiter) {
  QByteArray bytes = text.toUtf8();
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::ReadOnly);
  return UpdateBracketInfoFromTextFile(doc, buffer, delimiter);
}

void tellUpdateResult(const UpdateResult &result) {
  if (!result.ran)
    return;
  Feedback &feedback = Feedback::instance();
  if (result.failed) {
    feedback.notify(QStringLiteral("Problem occured with import. Be sure this is a text file."),
                    result.failure);
    return;
  }
  if (result.headerValid && result.lines == 0) {
    // A header-only file: nothing about its format to question.
    feedback.notify(QStringLiteral("No Brackets were updated."),
                    QStringLiteral("The file holds valid header fields but no Brackets."));
    return;
  }
  if (result.updated == 0) {
    feedback.notify(
        QStringLiteral("No Brackets were updated. Is file correctly formatted?"),
        QStringLiteral("File must be tab-delimited and contain valid header fields (Hint: Use File -> "
                       "Export File menu item for valid header information)"));
    return;
  }
  const int f = result.fieldCount, n = result.changedBrackets;
  if (n == 0) {
    feedback.notify(QStringLiteral("No Brackets were changed; they already hold the file's values."));
    return;
  }
  const QString fields =
      QString::number(f) + (f == 1 ? QStringLiteral(" Field of ") : QStringLiteral(" Fields of "));
  feedback.notify(n == 1 ? fields + QStringLiteral("1 Bracket was updated.")
                         : fields + QString::number(n) + QStringLiteral(" Brackets were updated."));
}

} // namespace EntryInfoUpdate
