// Arrays, list-box and popup-menu contents of the document store.
#include "model/FileClass.h"
#include "model/FileClassKeys.h"
#include "model/PoolSettings.h"

#include "base/NumberText.h"

#include <QDateTime>

#include <algorithm>

namespace {

const QLatin1String kRowsSuffix(" NRows");
// The keys of a list box that name rows as elements of their own.
const char *const kCellBases[] = {" Cell", " CellTag", " CellTagType"};

QString cellKey(const QString &key, const char *part, int row, int column) {
  return key + QLatin1String(part) + QString::number(row) + u',' + QString::number(column) + u')';
}

} // namespace

// A count read from the store sizes arrays and loops. Small counts are taken as they stand
// (elements whose keys are missing keep their defaults); a larger genuine one never exceeds the
// number of keys the store holds, each element or cell having a key of its own.
int FileClass::countLimit() const {
  return std::max(Count(), 1024);
}

int FileClass::clampCount(int count) const {
  return std::clamp(count, 0, countLimit());
}

const ArrayElementIndex &FileClass::elements() const {
  if (!elements_)
    elements_ = std::make_shared<const ArrayElementIndex>(items_);
  return *elements_;
}

int FileClass::storedUpperBound(const QString &key, int current, bool records) const {
  const QString k = FileClassKeys::upperBound(key);
  if (!HasKey(k))
    return current;
  const int n = GetInteger(k, current);
  if (n < 0)
    return -1;
  return lastRead(key, PoolSettings::arrayShape(key), n, records);
}

int FileClass::lastRead(const QString &key, const ArrayShape &shape, int n, bool records) const {
  // A plain element costs little: a small stated bound that the array's shape allows holds
  // (missing elements keep the caller's values). Each record is many times the size of its
  // keys: a stated count alone never makes one.
  if (!records && n <= kLargestGap && n <= shape.lastIndex)
    return n;
  return lastWithinReach(key, std::min(n, shape.lastIndex));
}

int FileClass::lastWithinReach(const QString &key, int bound, int largestGap) const {
  // The elements present are few however far apart: walking them costs what they hold.
  const QList<int> present = elements().indexes(key, bound);
  int last = -1;
  for (qsizetype i = 0; i < present.size() && present[i] - i <= largestGap; ++i)
    last = present[i];
  return last;
}

QStringList FileClass::storedElementKeys(const QString &key, int from) const {
  QStringList out;
  for (const int i : elements().indexes(key, GetInteger(FileClassKeys::upperBound(key), -1)))
    if (i >= from)
      out.append(FileClassKeys::element(key, i));
  return out;
}

QList<FileClass::ArrayShortfall> FileClass::ArrayShortfalls() const {
  static const QLatin1String kSuffix(" NElements");
  QList<ArrayShortfall> out;
  items_.forEach([&](const QString &k, const QString &value) {
    if (k.endsWith(kRowsSuffix)) {
      // A list box's rows without cells are empty rows, as stated; only a large count is
      // read no further than its rows reach.
      const int rows = NumberText::ParseInt(Convert_CRs(value));
      if (rows <= kLargestGap + 1)
        return;
      const QString key = k.chopped(kRowsSuffix.size());
      const QString cells = key + QLatin1String(kCellBases[0]);
      const int last = lastWithinReach(cells, rows - 1);
      const int outOfPlace = elements().present(cells, rows - 1) - elements().present(cells, last);
      if (outOfPlace > 0)
        out.append({key, last + 1, last + 1, outOfPlace, last, true});
      return;
    }
    if (!k.endsWith(kSuffix))
      return;
    const int n = NumberText::ParseInt(Convert_CRs(value));
    if (n < 0)
      return;
    const QString key = k.chopped(kSuffix.size());
    const ArrayShape shape = PoolSettings::arrayShape(key);
    const int present = elements().present(key, n);
    // Plain and record readers leave the same elements out (a small plain array also reads
    // the elements it lacks, as the caller's values, which count as missing).
    const int last = shape.packed ? n : lastRead(key, shape, n, false);
    const int read = shape.packed ? present : elements().present(key, last);
    if (read < present)
      out.append({key, read, qint64(last) + 1, present - read, last});
    else if (present <= n)
      out.append({key, present, qint64(n) + 1, 0, shape.packed ? -1 : last});
  });
  return out;
}

void FileClass::keepEntryPositions() {
  // The entries are read packed: an index missing in the file moves every later entry up a
  // place, so a stored position names the file's element at that index, wherever it now is.
  const QString entries = PoolSettings::kPoolEntries.name();
  if (!HasKey(FileClassKeys::upperBound(entries)))
    return;
  const QList<int> places = EntryPlaces(entries);
  if (!places.isEmpty() && places.last() == places.size() - 1)
    return;
  QHash<int, int> placeOf;
  for (qsizetype p = 0; p < places.size(); ++p)
    placeOf.insert(places[p], int(p));
  for (const QString &key : PoolSettings::entryPositionArrays()) {
    if (!HasKey(FileClassKeys::upperBound(key)))
      continue;
    const QList<int> stored = heldIntegers(key);
    QList<int> kept;
    for (const int position : std::as_const(stored))
      if (const auto it = placeOf.constFind(position); it != placeOf.constEnd())
        kept.append(*it);
    if (kept != stored)
      SetArrayInteger(key, kept);
  }
}

void FileClass::KeepArraysAsRead() {
  keepEntryPositions();
  QHash<int, int> lastOfBase;
  QList<ArrayShortfall> arrays;
  for (const ArrayShortfall &s : ArrayShortfalls()) {
    if (s.outOfPlace == 0) {
      // A plain or record array read short of a large stated bound states what was read, so
      // that a save does not keep a count it never wrote; packed arrays are rewritten whole.
      if (!s.rows && s.lastRead < s.stated - 1 && !PoolSettings::arrayShape(s.key).packed)
        SetInteger(FileClassKeys::upperBound(s.key), s.lastRead);
      continue;
    }
    arrays.append(s);
    if (!s.rows)
      lastOfBase.insert(elements().baseNumber(s.key), s.lastRead);
    else
      for (const char *cells : kCellBases)
        lastOfBase.insert(elements().baseNumber(s.key + QLatin1String(cells)), s.lastRead);
  }
  lastOfBase.remove(-1);
  if (!arrays.isEmpty()) {
    QStringList outOfPlace;
    items_.forEach([&](const QString &key, const QString &) {
      bool out = false;
      elements().forEachElement(key, [&](int base, int index) {
        const auto it = lastOfBase.constFind(base);
        out = out || (it != lastOfBase.constEnd() && index > *it);
      });
      if (out)
        outOfPlace.append(key);
    });
    for (const QString &key : outOfPlace)
      DeletePref(key);
    for (const ArrayShortfall &s : arrays) {
      if (s.rows)
        SetInteger(s.key + kRowsSuffix, s.lastRead + 1);
      else
        SetInteger(FileClassKeys::upperBound(s.key), s.lastRead);
    }
  }
  keepRowCountsAsRead();
  keepPlacesAsRead();
}

void FileClass::keepRowCountsAsRead() {
  // A list box's large row count reads no further than its rows reach: it states that reach,
  // so that a save does not keep a count it never wrote.
  QList<std::pair<QString, int>> counts;
  items_.forEach([&](const QString &k, const QString &value) {
    if (!k.endsWith(kRowsSuffix))
      return;
    const int rows = NumberText::ParseInt(Convert_CRs(value));
    if (rows <= kLargestGap + 1)
      return;
    const int last = lastWithinReach(k.chopped(kRowsSuffix.size()) + QLatin1String(kCellBases[0]), rows - 1);
    counts.append({k, last + 1});
  });
  for (const auto &[key, rows] : counts)
    SetInteger(key, rows);
}

void FileClass::keepPlacesAsRead() {
  // A place missing inside an array's bound is read as an empty one, and a save that kept the
  // bound would state the place missing at every open. The pool's plain arrays are read from
  // empty arrays and zeros, so an empty element reads as the place did; the teams are records,
  // written back as read. Arrays of no shape of ours are read by no one here, or (report
  // columns) rewritten whole by a save.
  QStringList emptyPlaces;
  bool teams = false;
  for (const ArrayShortfall &s : ArrayShortfalls()) {
    const ArrayShape shape = PoolSettings::arrayShape(s.key);
    if (s.rows || shape.packed || s.present >= s.stated || shape.lastIndex == INT_MAX)
      continue;
    if (s.key == PoolSettings::kPoolTeams.name()) {
      teams = true;
      continue;
    }
    const QList<int> present = elements().indexes(s.key, s.lastRead);
    for (int i = 0, p = 0; i <= s.lastRead; ++i) {
      if (p < present.size() && present[p] == i)
        ++p;
      else
        emptyPlaces.append(FileClassKeys::element(s.key, i));
    }
  }
  for (const QString &key : std::as_const(emptyPlaces))
    SetString(key, QString());
  if (teams) {
    TeamArray read;
    Get_KV_Array_Team(PoolSettings::kPoolTeams, read);
    Set_KV_Array_Team(PoolSettings::kPoolTeams, read);
  }
}

// ---- arrays ----

template <typename T, typename Get>
void FileClass::getArray(const QString &key, QList<T> &values, Get get) const {
  const int n = storedUpperBound(key, static_cast<int>(values.size()) - 1, false);
  values.resize(n + 1);
  for (int i = 0; i <= n; ++i)
    values[i] = get(FileClassKeys::element(key, i), values[i]);
}

template <typename T, typename Set>
void FileClass::setArray(const QString &key, const QList<T> &values, Set set) {
  const int u = static_cast<int>(values.size()) - 1;
  if (u < GetInteger(FileClassKeys::upperBound(key), -1))
    Remove_Array(key);
  SetInteger(FileClassKeys::upperBound(key), u);
  for (int i = 0; i <= u; ++i)
    set(FileClassKeys::element(key, i), values[i]);
}

void FileClass::Remove_Array(const QString &key) {
  const QStringList elements = storedElementKeys(key, 0);
  DeletePref(FileClassKeys::upperBound(key));
  for (const QString &k : elements)
    DeletePref(k);
}

void FileClass::GetArrayBoolean(const QString &key, QList<bool> &values) const {
  getArray(key, values, [this](const QString &k, bool d) { return GetBoolean(k, d); });
}
void FileClass::GetArrayDouble(const QString &key, QList<double> &values) const {
  getArray(key, values, [this](const QString &k, double d) { return GetDouble(k, d); });
}
void FileClass::GetArrayInteger(const QString &key, QList<int> &values) const {
  getArray(key, values, [this](const QString &k, int d) { return GetInteger(k, d); });
}
void FileClass::GetArraySingle(const QString &key, QList<float> &values) const {
  getArray(key, values, [this](const QString &k, float d) { return GetSingle(k, d); });
}
void FileClass::GetArrayString(const QString &key, QStringList &values) const {
  getArray(key, values, [this](const QString &k, const QString &d) { return GetString(k, d); });
}

QList<int> FileClass::heldIntegers(const QString &key) const {
  QStringList texts;
  GetArrayString(key, texts);
  QList<int> values;
  for (const QString &text : std::as_const(texts))
    if (!text.isEmpty())
      values.append(NumberText::ParseInt(text));
  return values;
}

void FileClass::SetArrayBoolean(const QString &key, const QList<bool> &values) {
  setArray(key, values, [this](const QString &k, bool v) { SetBoolean(k, v); });
}
void FileClass::SetArrayDouble(const QString &key, const QList<double> &values) {
  setArray(key, values, [this](const QString &k, double v) { SetDouble(k, v); });
}
void FileClass::SetArrayInteger(const QString &key, const QList<int> &values) {
  setArray(key, values, [this](const QString &k, int v) { SetInteger(k, v); });
}
void FileClass::SetArraySingle(const QString &key, const QList<float> &values) {
  setArray(key, values, [this](const QString &k, float v) { SetSingle(k, v); });
}
void FileClass::SetArrayString(const QString &key, const QStringList &values) {
  setArray(key, values, [this](const QString &k, const QString &v) { SetString(k, v); });
}

// ---- list boxes ----

int FileClass::CellTagTypeOf(const QVariant &tag) {
  if (!tag.isValid())
    return kTagNone;
  switch (tag.typeId()) {
  case QMetaType::Int:
    return kTagInteger;
  case QMetaType::Double:
    return kTagDouble;
  case QMetaType::QDateTime:
    return kTagDate;
  case QMetaType::QString:
    return kTagString;
  case QMetaType::Bool:
    return kTagBoolean;
  default:
    return kTagOther;
  }
}

void FileClass::SetListboxCellTag(const QString &tagKey, const QVariant &tag) {
  switch (CellTagTypeOf(tag)) {
  case kTagInteger:
    SetInteger(tagKey, tag.toInt());
    break;
  case kTagDouble:
    SetDouble(tagKey, tag.toDouble());
    break;
  case kTagDate:
    SetDate(tagKey, tag.toDateTime());
    break;
  case kTagString:
    SetString(tagKey, tag.toString());
    break;
  case kTagBoolean:
    SetBoolean(tagKey, tag.toBool());
    break;
  default:
    break;
  }
}

QVariant FileClass::GetListboxCellTag(const QString &key, int row, int column) const {
  QDateTime now = QDateTime::currentDateTime();
  const QString tagKey = cellKey(key, " CellTag(", row, column);
  switch (GetInteger(cellKey(key, " CellTagType(", row, column), 0)) {
  case kTagInteger:
    return GetInteger(tagKey, 0);
  case kTagDouble:
    return GetDouble(tagKey, 0);
  case kTagDate:
    return GetDate(tagKey, now);
  case kTagString:
    return GetString(tagKey, QString());
  case kTagBoolean:
    return GetBoolean(tagKey, false);
  default:
    return {};
  }
}

void FileClass::writeListBox(const QString &key, const ListBoxContents &listBox, bool withTags) {
  const QString rowsKey = key + QLatin1String(" NRows");
  const QString colsKey = key + QLatin1String(" NCols");
  const QString widthsKey = key + QLatin1String(" CWidths");
  const int oldRows = clampCount(GetInteger(rowsKey, 0));
  int oldCols = clampCount(GetInteger(colsKey, 0));
  if (oldRows > 0 && static_cast<qint64>(oldRows) * oldCols > countLimit())
    oldCols = countLimit() / oldRows;
  DeletePref(rowsKey);
  DeletePref(colsKey);
  DeletePref(widthsKey);
  for (int r = 0; r < oldRows; ++r) {
    for (int c = 0; c < oldCols; ++c) {
      DeletePref(cellKey(key, " Cell(", r, c));
      if (withTags) {
        DeletePref(cellKey(key, " CellTag(", r, c));
        DeletePref(cellKey(key, " CellTagType(", r, c));
      }
    }
  }
  for (int r = 0; r < oldRows; ++r)
    DeletePref(key + QLatin1String(" Sel ") + QString::number(r));

  const int rows = listBox.rowCount();
  const int cols = listBox.columnCount();
  SetInteger(rowsKey, rows);
  SetInteger(colsKey, cols);
  SetString(widthsKey, listBox.columnWidths());
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < cols; ++c) {
      SetString(cellKey(key, " Cell(", r, c), listBox.cell(r, c));
      if (withTags) {
        const QVariant tag = listBox.cellTag(r, c);
        SetListboxCellTag(cellKey(key, " CellTag(", r, c), tag);
        SetInteger(cellKey(key, " CellTagType(", r, c), CellTagTypeOf(tag));
      }
    }
  }
  for (int r = 0; r < rows; ++r)
    if (listBox.selected(r))
      SetBoolean(key + QLatin1String(" Sel ") + QString::number(r), true);
}

void FileClass::readListBox(const QString &key, ListBoxContents &listBox, bool withTags) const {
  const QString rowsKey = key + kRowsSuffix;
  const QString colsKey = key + QLatin1String(" NCols");
  int rows = HasKey(rowsKey) ? GetInteger(rowsKey, 0) : listBox.rowCount();
  const int cols = HasKey(colsKey) ? clampCount(GetInteger(colsKey, 0)) : listBox.columnCount();
  // Rows are elements like any array's: a large stated count ends at the last row stored.
  if (HasKey(rowsKey))
    rows = rows > kLargestGap + 1 ? lastWithinReach(key + QLatin1String(kCellBases[0]), rows - 1) + 1
                                  : clampCount(rows);
  // Every stored cell has a key: more cells than keys means a damaged document.
  if (HasKey(rowsKey) && cols > 0 && static_cast<qint64>(rows) * cols > countLimit())
    rows = countLimit() / cols;
  listBox.setColumnCount(cols);
  listBox.setColumnWidths(GetString(key + QLatin1String(" CWidths"), listBox.columnWidths()));
  // Rows are appended, while cells and selections are addressed from row 0: callers hand
  // over a list box without rows.
  for (int r = 0; r < rows; ++r) {
    listBox.addRow(QString());
    for (int c = 0; c < cols; ++c) {
      listBox.setCell(r, c, GetString(cellKey(key, " Cell(", r, c), QString()));
      if (withTags)
        listBox.setCellTag(r, c, GetListboxCellTag(key, r, c));
    }
  }
  for (int r = 0; r < rows; ++r)
    if (GetBoolean(key + QLatin1String(" Sel ") + QString::number(r), false))
      listBox.setSelected(r, true);
}

void FileClass::GetListBox(const QString &key, ListBoxContents &listBox) const {
  readListBox(key, listBox, false);
}
void FileClass::GetListbox_CT(const QString &key, ListBoxContents &listBox) const {
  readListBox(key, listBox, true);
}
void FileClass::SetListbox(const QString &key, const ListBoxContents &listBox) {
  writeListBox(key, listBox, false);
}
void FileClass::SetListbox_CT(const QString &key, const ListBoxContents &listBox) {
  writeListBox(key, listBox, true);
}

// ---- popup menus ----

void FileClass::GetPopupMenu(const QString &key, PopupMenuContents &popup) const {
  const int n = clampCount(GetInteger(key + QLatin1String(" Items"), 0));
  for (int i = 0; i < n; ++i)
    popup.addRow(GetString(key + QLatin1String(" Item ") + QString::number(i), QString()));
  popup.setSelectedIndex(GetInteger(key + QLatin1String(" Selection"), popup.selectedIndex()));
}

void FileClass::SetPopupMenu(const QString &key, const PopupMenuContents &popup) {
  const int old = clampCount(GetInteger(key + QLatin1String(" Items"), 0));
  DeletePref(key + QLatin1String(" Items"));
  for (int i = 0; i < old; ++i)
    DeletePref(key + QLatin1String(" Item ") + QString::number(i));
  DeletePref(key + QLatin1String(" Selection"));
  const int rows = popup.rowCount();
  SetInteger(key + QLatin1String(" Items"), rows);
  for (int i = 0; i < rows; ++i)
    SetString(key + QLatin1String(" Item ") + QString::number(i), popup.rowText(i));
  SetInteger(key + QLatin1String(" Selection"), popup.selectedIndex());
}
