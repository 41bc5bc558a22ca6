// Entry, team and report definition records of the document store.
#include "model/FileClass.h"
#include "model/FileClassKeys.h"

#include "base/NumberText.h"

#include <algorithm>
#include <charconv>

namespace {

QString boolText(bool value) {
  return value ? QStringLiteral("true") : QStringLiteral("false");
}
bool textBool(QStringView text) {
  return text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
}

// Record fields are joined by the unit separator, which nothing escapes: a separator inside a
// participant's text would shift every later field, so it is dropped on writing.
void appendField(QString &record, const QString &text, bool first = false) {
  if (!first)
    record += FileClass::kUnitSeparator;
  if (text.contains(FileClass::kUnitSeparator)) {
    QString clean = text;
    clean.remove(FileClass::kUnitSeparator);
    record += clean;
  } else {
    record += text;
  }
}

void appendField(QString &record, int number) {
  record += FileClass::kUnitSeparator;
  char digits[16];
  const auto end = std::to_chars(digits, digits + sizeof digits, number).ptr;
  record += QLatin1String(digits, end - digits);
}

// Hands out the fields of a record one after another; past the end each field is empty.
class FieldReader {
public:
  explicit FieldReader(QStringView record) : rest_(record), more_(!record.isNull()) {}
  QStringView next() {
    if (!more_)
      return {};
    // Fields are a few characters long: a plain scan beats a general search's set-up.
    const QChar *begin = rest_.data();
    const QChar *end = begin + rest_.size();
    const QChar *separator = std::find(begin, end, FileClass::kUnitSeparator);
    if (separator == end) {
      more_ = false;
      return rest_;
    }
    const QStringView field(begin, separator);
    rest_ = QStringView(separator + 1, end);
    return field;
  }
  // How many fields are left to read.
  qsizetype remaining() const { return more_ ? rest_.count(FileClass::kUnitSeparator) + 1 : 0; }

private:
  QStringView rest_;
  bool more_;
};

const char *const kTeamSuffixes[] = {" Abbr", " Eliminated", " ID", " Name", " Record", " Seed"};

const char *const kReportSuffixes[] = {
    " Index",          " Name",          " Show",         " SortColumn", " SortDirection",
    " WebName",        " SourceIndex",   " ReportLoaded", " LBOrder",    " SubReport",
    " SubReportCount", " GroupWithNext", " Header",       " Footer",     " Copied SourceIndex"};

// Fills a record array with upper bound n, each element a new object read from its element key.
template <typename T, typename Read>
void readRecords(const QString &key, int n, QList<std::shared_ptr<T>> &records, Read read) {
  records.resize(n + 1);
  for (int i = 0; i <= n; ++i) {
    auto record = std::make_shared<T>();
    read(FileClassKeys::element(key, i), *record);
    records[i] = std::move(record);
  }
}

// Stores a record array whose old upper bound was `old`, removing the records beyond the new
// one first.
template <typename T, typename Remove, typename Write>
void writeRecords(FileClass &store, const QString &key, int old, const QList<std::shared_ptr<T>> &records,
                  Remove remove, Write write) {
  const int u = static_cast<int>(records.size()) - 1;
  for (int i = old; i > u; --i)
    remove(FileClassKeys::element(key, i));
  store.SetInteger(FileClassKeys::upperBound(key), u);
  for (int i = 0; i <= u; ++i)
    write(FileClassKeys::element(key, i), *records[i]);
}

} // namespace

// ---- entries ----

QString FileClass::EntryRecord(const EntryClass &entry) {
  QString record;
  qsizetype texts = entry.name.size() + entry.email.size() + entry.tie.size();
  for (const QString &text : entry.info)
    texts += text.size();
  for (const QString &text : entry.base)
    texts += text.size();
  record.reserve(64 + texts + 5 * entry.picksArray.size() + entry.info.size() + entry.base.size());
  appendField(record, QString::number(entry.ID), true);
  appendField(record, entry.name);
  appendField(record, entry.email);
  for (const QString &info : entry.info)
    appendField(record, info);
  appendField(record, entry.tie);
  appendField(record, boolText(entry.quikPik));
  appendField(record, boolText(entry.paid));
  appendField(record, boolText(entry.bogus));
  for (int g = 1; g <= entry.UBoundPicks(); ++g)
    appendField(record, entry.picksArray[g]);
  const int baselines = static_cast<int>(entry.base.size()) - 1;
  appendField(record, baselines);
  for (int i = 1; i <= baselines; ++i)
    appendField(record, entry.base[i]);
  return record;
}

namespace {

// Reads an entry record as it stands in the store (escaped) or as given (plain). Escapes never
// span the unit separator, so each text field is unescaped on its own as it is copied; number
// and flag fields read the same either way.
EntryRef entryFromFields(QStringView record, int gameCount, bool escaped) {
  gameCount = std::max(gameCount, 0);
  auto entry = std::make_shared<EntryClass>(gameCount);
  FieldReader fields(record);
  const auto text = [&fields, escaped]() {
    const QStringView field = fields.next();
    return escaped ? FileClass::Unescaped(field) : field.toString();
  };
  entry->ID = NumberText::ParseInt(fields.next());
  entry->name = text();
  entry->email = text();
  for (QString &info : entry->info)
    info = text();
  entry->tie = text();
  entry->quikPik = textBool(fields.next());
  entry->paid = textBool(fields.next());
  entry->bogus = textBool(fields.next());
  int *picks = entry->picksArray.data();
  for (int g = 1; g <= gameCount; ++g)
    picks[g] = NumberText::ParseInt(fields.next());
  // The baseline count comes from the file: it can name no more baselines than remain.
  const int stated = NumberText::ParseInt(fields.next());
  const qsizetype count = std::clamp<qsizetype>(stated, 0, fields.remaining());
  entry->base.reserve(entry->base.size() + count);
  for (qsizetype i = 0; i < count; ++i)
    entry->base.append(text());
  return entry;
}

} // namespace

EntryRef FileClass::EntryFromRecord(const QString &record, int gameCount) {
  return entryFromFields(record, gameCount, false);
}

EntryRef FileClass::Get_KV_Entry(const QString &key, const EntryRef &defaultEntry, int gameCount) const {
  const QString *record = items_.find(key + QLatin1String(" Data"));
  if (!record || record->isEmpty())
    return defaultEntry;
  return entryFromFields(*record, gameCount, true);
}

void FileClass::Set_KV_Entry(const QString &key, const EntryClass &entry) {
  const QString dataKey = key + QLatin1String(" Data");
  DeletePref(dataKey);
  SetString(dataKey, EntryRecord(entry));
}

namespace {

// The element keys of an entry array's records: one key text, rewritten in place for each.
class EntryRecordKeys {
public:
  explicit EntryRecordKeys(const QString &key) : text_(key + u'('), prefix_(text_.size()) {}
  const QString &operator()(int i) {
    text_.truncate(prefix_);
    char digits[16];
    const auto end = std::to_chars(digits, digits + sizeof digits, i).ptr;
    text_ += QLatin1String(digits, end - digits);
    text_ += QLatin1String(") Data");
    return text_;
  }

private:
  QString text_;
  qsizetype prefix_;
};

} // namespace

const QString *FileClass::entryRecord(const QString &dataKey) const {
  const QString *record = items_.find(dataKey);
  return record && !record->isEmpty() ? record : nullptr;
}

QList<int> FileClass::EntryPlaces(const QString &key) const {
  // A bracket's index is only its place: the pool holds one for each record present, however
  // far apart their indexes are, after the results entry, which is element 0 whether or not
  // its record is present.
  const QList<int> present = elements().indexes(key, GetInteger(FileClassKeys::upperBound(key), -1));
  QList<int> places;
  if (present.isEmpty())
    return places;
  places.reserve(present.size() + 1);
  places.append(0);
  EntryRecordKeys dataKey(key);
  for (const int i : present)
    if (i > 0 && entryRecord(dataKey(i)))
      places.append(i);
  return places;
}

void FileClass::Get_KV_Array_Entry(const QString &key, EntryArray &entries, int gameCount) const {
  EntryRecordKeys dataKey(key);
  const auto entryOf = [&](int i) {
    const QString *record = entryRecord(dataKey(i));
    return record ? entryFromFields(*record, gameCount, true)
                  : std::make_shared<EntryClass>(std::max(gameCount, 0));
  };
  if (!HasKey(FileClassKeys::upperBound(key))) {
    // Without a stated count the caller's array keeps its size.
    for (int i = 0; i < entries.size(); ++i)
      entries[i] = entryOf(i);
    return;
  }
  const QList<int> places = EntryPlaces(key);
  entries.clear();
  entries.reserve(places.size());
  for (const int i : places)
    entries.append(entryOf(i));
}

void FileClass::Set_KV_Array_Entry(const QString &key, const EntryArray &entries) {
  const int u = static_cast<int>(entries.size()) - 1;
  const QStringList old = storedElementKeys(key, u + 1);
  DeletePref(FileClassKeys::upperBound(key));
  for (const QString &k : old)
    DeletePref(k + QLatin1String(" Data"));
  SetInteger(FileClassKeys::upperBound(key), u);
  for (int i = 0; i <= u; ++i)
    Set_KV_Entry(FileClassKeys::element(key, i), *entries[i]);
}

// ---- teams ----

TeamClass &FileClass::Get_KV_Team(const QString &key, TeamClass &team) const {
  team.abbr = GetString(key + QLatin1String(" Abbr"), QString());
  team.eliminated = GetBoolean(key + QLatin1String(" Eliminated"), false);
  team.ID = GetInteger(key + QLatin1String(" ID"), 0);
  team.name = GetString(key + QLatin1String(" Name"), QString());
  team.record = GetString(key + QLatin1String(" Record"), QString());
  team.seed = TeamClass::boundedSeed(GetInteger(key + QLatin1String(" Seed"), 0));
  return team;
}

void FileClass::Set_KV_Team(const QString &key, const TeamClass &team) {
  for (const char *suffix : kTeamSuffixes)
    DeletePref(key + QLatin1String(suffix));
  SetString(key + QLatin1String(" Abbr"), team.abbr);
  SetBoolean(key + QLatin1String(" Eliminated"), team.eliminated);
  SetInteger(key + QLatin1String(" ID"), team.ID);
  SetString(key + QLatin1String(" Name"), team.name);
  SetString(key + QLatin1String(" Record"), team.record);
  SetInteger(key + QLatin1String(" Seed"), team.seed);
}

void FileClass::Get_KV_Array_Team(const QString &key, TeamArray &teams) const {
  readRecords(key, storedUpperBound(key, static_cast<int>(teams.size()) - 1), teams,
              [this](const QString &k, TeamClass &team) { Get_KV_Team(k, team); });
}

void FileClass::Set_KV_Array_Team(const QString &key, const TeamArray &teams) {
  const int u = static_cast<int>(teams.size()) - 1;
  const QStringList old = storedElementKeys(key, u + 1);
  DeletePref(FileClassKeys::upperBound(key));
  for (const QString &k : old)
    for (const char *suffix : kTeamSuffixes)
      DeletePref(k + QLatin1String(suffix));
  SetInteger(FileClassKeys::upperBound(key), u);
  for (int i = 0; i <= u; ++i)
    Set_KV_Team(FileClassKeys::element(key, i), *teams[i]);
}

// ---- report columns ----

FieldClass &FileClass::Get_Fields(const QString &key, FieldClass &column) const {
  const QString record = GetString(key + QLatin1String(" Fields"), QString());
  const QList<QStringView> parts = QStringView(record).split(kUnitSeparator);
  if (parts.size() != 9)
    return column;
  column.show = textBool(parts[0]);
  column.align = NumberText::ParseInt(parts[1]);
  column.index = NumberText::ParseInt(parts[2]);
  column.order = NumberText::ParseInt(parts[3]);
  column.sourceCol = NumberText::ParseInt(parts[4]);
  column.name = parts[5].toString();
  column.webName = parts[6].toString();
  column.width = parts[7].toString();
  column.columnType = NumberText::ParseInt(parts[8]);
  return column;
}

void FileClass::Set_Fields(const QString &key, const FieldClass &column) {
  QString record;
  appendField(record, boolText(column.show), true);
  appendField(record, QString::number(column.align));
  appendField(record, QString::number(column.index));
  appendField(record, QString::number(column.order));
  appendField(record, QString::number(column.sourceCol));
  appendField(record, column.name);
  appendField(record, column.webName);
  appendField(record, column.width);
  appendField(record, QString::number(column.columnType));
  SetString(key + QLatin1String(" Fields"), record);
}

void FileClass::Remove_Fields(const QString &key) {
  DeletePref(key + QLatin1String(" Fields"));
}

void FileClass::Get_Fields_Array(const QString &key, QList<FieldRef> &columns) const {
  int allowance = countLimit();
  readColumns(key, columns, allowance);
}

void FileClass::readColumns(const QString &key, QList<FieldRef> &columns, int &gapAllowance) const {
  int n = storedUpperBound(key, static_cast<int>(columns.size()) - 1);
  const auto gapsBelow = [&](int last) { return last + 1 - elements().present(key, last); };
  if (n >= 0 && gapsBelow(n) > gapAllowance)
    n = lastWithinReach(key, n, std::max(gapAllowance, 0));
  gapAllowance -= std::max(gapsBelow(n), 0);
  readRecords(key, n, columns, [this](const QString &k, FieldClass &column) { Get_Fields(k, column); });
}

void FileClass::Set_Fields_Array(const QString &key, const QList<FieldRef> &columns) {
  writeRecords(
      *this, key, std::min(GetInteger(FileClassKeys::upperBound(key), -1), countLimit()), columns,
      [this](const QString &k) { Remove_Fields(k); },
      [this](const QString &k, const FieldClass &column) { Set_Fields(k, column); });
}

// ---- reports ----

ReportClass &FileClass::Get_Report(const QString &key, ReportClass &report) const {
  int allowance = countLimit();
  return readReport(key, report, allowance);
}

ReportClass &FileClass::readReport(const QString &key, ReportClass &report, int &gapAllowance) const {
  report.index = GetInteger(key + QLatin1String(" Index"), 0);
  report.name = GetString(key + QLatin1String(" Name"), QString());
  report.show = GetBoolean(key + QLatin1String(" Show"), false);
  report.sortcolumn = GetInteger(key + QLatin1String(" SortColumn"), 0);
  report.sortdirection = GetInteger(key + QLatin1String(" SortDirection"), 1);
  report.webName = GetString(key + QLatin1String(" WebName"), QString());
  report.sourceIndex = GetInteger(key + QLatin1String(" SourceIndex"), 0);
  report.ReportLoaded = GetBoolean(key + QLatin1String(" ReportLoaded"), false);
  report.lbOrder = GetInteger(key + QLatin1String(" LBOrder"), -1);
  report.subreport = GetInteger(key + QLatin1String(" SubReport"), -1);
  report.subreportCount = GetInteger(key + QLatin1String(" SubReportCount"), -1);
  report.GroupWithNext = GetBoolean(key + QLatin1String(" GroupWithNext"), false);
  report.header = GetString(key + QLatin1String(" Header"), QString());
  report.footer = GetString(key + QLatin1String(" Footer"), QString());
  report.copiedSourceIndex = GetInteger(key + QLatin1String(" Copied SourceIndex"), -1);
  readColumns(key + QLatin1String(" Fields"), report.fields, gapAllowance);
  return report;
}

void FileClass::Set_Report(const QString &key, const ReportClass &report) {
  SetInteger(key + QLatin1String(" Index"), report.index);
  SetString(key + QLatin1String(" Name"), report.name);
  SetBoolean(key + QLatin1String(" Show"), report.show);
  SetInteger(key + QLatin1String(" SortColumn"), report.sortcolumn);
  SetInteger(key + QLatin1String(" SortDirection"), report.sortdirection);
  SetString(key + QLatin1String(" WebName"), report.webName);
  SetInteger(key + QLatin1String(" SourceIndex"), report.sourceIndex);
  // A definition is loaded anew after every read, so the flag is never kept.
  SetBoolean(key + QLatin1String(" ReportLoaded"), false);
  SetInteger(key + QLatin1String(" LBOrder"), report.lbOrder);
  SetInteger(key + QLatin1String(" SubReport"), report.subreport);
  SetInteger(key + QLatin1String(" SubReportCount"), report.subreportCount);
  SetBoolean(key + QLatin1String(" GroupWithNext"), report.GroupWithNext);
  SetString(key + QLatin1String(" Header"), report.header);
  SetString(key + QLatin1String(" Footer"), report.footer);
  SetInteger(key + QLatin1String(" Copied SourceIndex"), report.copiedSourceIndex);
  Set_Fields_Array(key + QLatin1String(" Fields"), report.fields);
}

void FileClass::Remove_Report(const QString &key) {
  for (const char *suffix : kReportSuffixes)
    DeletePref(key + QLatin1String(suffix));
  const QString fieldsKey = key + QLatin1String(" Fields");
  const int m = std::min(GetInteger(FileClassKeys::upperBound(fieldsKey), -1), countLimit());
  DeletePref(FileClassKeys::upperBound(fieldsKey));
  for (int i = 0; i <= m; ++i)
    Remove_Fields(FileClassKeys::element(fieldsKey, i));
}

void FileClass::Get_Report_Array(const QString &key, ReportArray &reports, QList<int> *missing) const {
  // The reports together have no more empty column places than the store holds keys: a report
  // missing columns costs in proportion to the file, and a report missing none costs no other.
  int allowance = countLimit();
  if (missing)
    missing->clear();
  const QString countKey = FileClassKeys::upperBound(key);
  if (!HasKey(countKey)) {
    readRecords(key, static_cast<int>(reports.size()) - 1, reports,
                [&](const QString &k, ReportClass &report) { readReport(k, report, allowance); });
    return;
  }
  // A report's number is its place: the report list, the custom texts and the built-in reports
  // all address it so, whatever its records say. A place without records is read from its
  // absent keys and named to the caller. Such places cost as much as reports do, so no more
  // of them are made than there are records (or built-in places): a record far beyond the
  // others follows them instead, after the built-in places.
  const QList<int> present = reportPlaces(key, GetInteger(countKey, -1));
  qsizetype gaps = std::max<qsizetype>(present.size(), ReportClass::kBuiltInReports);
  reports.clear();
  reports.reserve(present.size() + ReportClass::kBuiltInReports);
  const auto append = [&](int stored) {
    auto report = std::make_shared<ReportClass>();
    readReport(FileClassKeys::element(key, stored), *report, allowance);
    report->index = static_cast<int>(reports.size());
    reports.append(std::move(report));
  };
  const auto fillTo = [&](qsizetype place) {
    for (int gap = static_cast<int>(reports.size()); gap < place; ++gap, --gaps) {
      if (missing)
        missing->append(gap);
      append(gap);
    }
  };
  for (const int i : present) {
    fillTo(i - reports.size() <= gaps ? i : ReportClass::kBuiltInReports);
    append(i);
  }
}

QList<int> FileClass::reportPlaces(const QString &key, int stated) const {
  // A record beyond the stated count (a count cut short, or written by hand) that is whole
  // enough to be the program's report at its place, its name and its own number, is a report
  // all the same: read, it is kept; left out, a default would be written over it.
  QList<int> places = elements().indexes(key, stated);
  for (const int i : elements().indexes(key, INT_MAX)) {
    const QString record = FileClassKeys::element(key, i);
    if (i > stated && HasKey(record + QLatin1String(" Name")) &&
        StoredValue(record + QLatin1String(" Index")) == QString::number(i))
      places.append(i);
  }
  return places;
}

void FileClass::Set_Report_Array(const QString &key, const ReportArray &reports) {
  // Every stored record beyond the new last report goes, a far one and one beyond the stated
  // count too: the reader gave it a place of its own, where it is written now, and left where
  // it was it would come back beside it at every opening.
  const int u = static_cast<int>(reports.size()) - 1;
  for (const int i : elements().indexes(key, INT_MAX))
    if (i > u)
      Remove_Report(FileClassKeys::element(key, i));
  SetInteger(FileClassKeys::upperBound(key), u);
  for (int i = 0; i <= u; ++i)
    Set_Report(FileClassKeys::element(key, i), *reports[i]);
}
