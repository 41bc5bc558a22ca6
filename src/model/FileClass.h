#pragma once

#include "model/EntryClass.h"
#include "model/ReportClass.h"
#include "model/TeamClass.h"
#include "store/ArrayElementIndex.h"
#include "store/KeyValueMap.h"
#include "store/ListBoxContents.h"

#include <QColor>
#include <QDateTime>
#include <QFileInfo>
#include <QList>
#include <QRect>
#include <QString>
#include <QStringList>

#include <climits>
#include <memory>
#include <optional>

// The document store behind every pool document and the preferences file: text keys to text
// values (held escaped), typed readers that always take a default, writers, and the stored
// forms of arrays, list boxes, popup menus, entries, teams and report definitions.
//
// Conventions kept throughout:
// - a folder item is an absolute path; the empty text stands for "none";
// - a window is its bounds (left, top, width, height) as a QRect;
// - readers of records and arrays fill the caller's objects in place;
// - counts and upper bounds read from the store are clamped to what the store can hold, so a
//   damaged document never sizes an array beyond its own number of keys; record arrays (and
//   plain arrays stating a large bound) end at their last element present, however many they
//   state, and missing elements before it read as empty;
// - an array never reaches beyond the last index its shape allows, nor past more than
//   kLargestGap missing elements: an element placed there is out of place, left out, so that
//   what an array costs follows the elements it holds, not the index of one of them;
// - entry arrays hold only the records present, in the order of their indexes; a report keeps
//   the place of its records, and a record far beyond the others follows them.
class FileClass {
public:
  // The pool-wide game count the entry record reader uses unless told otherwise.
  static constexpr int kDefaultGameCount = 67;
  // The character that joins the fields of entry and report column records.
  static constexpr QChar kUnitSeparator = QChar(31);
  // How many missing elements an array may have below one that is read.
  static constexpr int kLargestGap = 1023;

  // How an array is read (PoolSettings::arrayShape gives each key's): the last index it can
  // have where the tournament bounds it; a packed array holds one element for each record
  // present, in the order of their indexes.
  struct ArrayShape {
    int lastIndex = INT_MAX;
    bool packed = false;
  };

  // ---- construction, the map as a whole, text and file forms ----

  // An empty store, bound to no file.
  FileClass();
  // A store bound to a text file of key TAB value lines (the preferences file). A missing file
  // is created empty. inStepWithFile is true afterwards when the file could be read.
  explicit FileClass(const QFileInfo &file);
  // A store parsed from key/value text (lines ended by CR). With `show` (the opening of a
  // pool document) it reports progress under the label "Opening File..." through the
  // program's Feedback and stops when the user cancels; without, it reads quietly. Callers
  // remove LFs first.
  FileClass(const QString &text, bool show);
  // The user cancelled the reading: the store holds only the lines read before.
  bool Cancelled() const { return cancelled_; }

  // True when the store is bound to a file.
  bool Created() const { return !theFile.isEmpty(); }
  // Binds the store to the file with these codes, creates it empty and writes it.
  bool Create_File(const QString &path, const QString &creator, const QString &type);
  void DeletePref(const QString &key);

  // Presence, count and positional access; positions hold while the store is unchanged.
  bool HasKey(const QString &key) const { return items_.contains(key); }
  int Count() const { return static_cast<int>(items_.count()); }
  QString Key(int position) const { return items_.keyAt(position); }
  // A key's value in its stored (escaped) form; empty when absent.
  QString StoredValue(const QString &key) const;

  // The whole store as key/value text, reporting progress under "Saving File...".
  QString WriteDataString() const;
  // Rewrites the bound file atomically (the old file stays intact when writing fails).
  // Returns false and leaves inStepWithFile unchanged on failure; without a bound file it tells
  // the user "The file could not be saved as it has not been created".
  bool WriteFile();
  // Why the last WriteFile or Create_File failed.
  QString LastError() const { return lastError_; }

  // ---- typed values ----

  QString GetString(const QString &key, const QString &defaultValue) const;
  void SetString(const QString &key, const QString &value);
  bool GetBoolean(const QString &key, bool defaultValue) const;
  void SetBoolean(const QString &key, bool value);
  int GetInteger(const QString &key, int defaultValue) const;
  void SetInteger(const QString &key, int value);
  float GetSingle(const QString &key, float defaultValue) const;
  void SetSingle(const QString &key, float value);
  double GetDouble(const QString &key, double defaultValue) const;
  void SetDouble(const QString &key, double value);
  QColor GetColor(const QString &key, const QColor &defaultValue) const;
  void SetColor(const QString &key, const QColor &value);
  // Dates are kept as their total seconds (see DateToTotalSeconds). GetDate changes the given
  // date and returns it.
  QDateTime &GetDate(const QString &key, QDateTime &date) const;
  void SetDate(const QString &key, const QDateTime &date);
  // The path stored under the key, else the default; when neither names an item, the empty
  // text if nilIfNone, otherwise the default or, without one, the user's Documents folder.
  QString GetFolderItem(const QString &key, const QString &defaultPath, bool nilIfNone) const;
  // The path stored under the key, else the default's; the empty text for none.
  QString GetFolderItemNil(const QString &key, const QString &defaultPath) const;
  // Stores an absolute path; the empty text removes the key.
  void SetFolderItem(const QString &key, const QString &path);
  // Applies stored bounds to `bounds` when they lie on the main screen's available area;
  // returns whether anything changed. A missing or non-positive width or height keeps the
  // present size. Without a screen (headless) the bounds are applied unchecked.
  bool GetWindow(const QString &key, QRect &bounds) const;
  bool GetWindow(const QString &key, QRect &bounds, const QRect &available) const;
  // Stores left, top, width and height; no bounds removes the key.
  void SetWindow(const QString &key, const std::optional<QRect> &bounds);

  // ---- arrays (upper bound under " NElements", element i under "(i)") ----

  void GetArrayBoolean(const QString &key, QList<bool> &values) const;
  void GetArrayDouble(const QString &key, QList<double> &values) const;
  void GetArrayInteger(const QString &key, QList<int> &values) const;
  void GetArraySingle(const QString &key, QList<float> &values) const;
  void GetArrayString(const QString &key, QStringList &values) const;
  void SetArrayBoolean(const QString &key, const QList<bool> &values);
  void SetArrayDouble(const QString &key, const QList<double> &values);
  void SetArrayInteger(const QString &key, const QList<int> &values);
  void SetArraySingle(const QString &key, const QList<float> &values);
  void SetArrayString(const QString &key, const QStringList &values);
  // The integers an array holds, in the order of their indexes: a place without a value (its
  // element missing or stored empty) is left out, not read as 0.
  QList<int> heldIntegers(const QString &key) const;

  // An array whose upper bound names more elements than the store holds (the document was
  // cut short or damaged), or that holds elements out of place. `present` of `stated` count the
  // elements up to the last one read when some are out of place, else up to the stated bound.
  struct ArrayShortfall {
    QString key;
    int present = 0;
    qint64 stated = 0;
    int outOfPlace = 0;
    int lastRead = -1; // the last index a reader takes, packed arrays aside
    bool rows = false; // the rows of a list box, whose count states no more than it holds
  };
  // Every array of the store with elements missing or out of place, in the order of their
  // upper-bound keys.
  QList<ArrayShortfall> ArrayShortfalls() const;
  // Makes the store hold what its readers read of the arrays with elements out of place or a
  // stated bound beyond what was read, so that saving writes back what was read: every key of
  // an element left out is removed, the upper bound states the last index read, and a place
  // missing below it holds what its reader read there.
  void KeepArraysAsRead();

  // ---- list box and popup menu contents ----

  void GetListBox(const QString &key, ListBoxContents &listBox) const;
  void GetListbox_CT(const QString &key, ListBoxContents &listBox) const;
  void SetListbox(const QString &key, const ListBoxContents &listBox);
  // SetListbox plus every cell's tag and its type code.
  void SetListbox_CT(const QString &key, const ListBoxContents &listBox);
  void GetPopupMenu(const QString &key, PopupMenuContents &popup) const;
  void SetPopupMenu(const QString &key, const PopupMenuContents &popup);

  // Type codes of list-box cell tags.
  enum CellTagType {
    kTagNone = 0,
    kTagInteger = 2,
    kTagDouble = 5,
    kTagDate = 7,
    kTagString = 8,
    kTagOther = 9,
    kTagBoolean = 11
  };
  static int CellTagTypeOf(const QVariant &tag);

  // ---- entry and team records ----

  // A new entry read from key + " Data", or `defaultEntry` itself when that is absent or
  // empty. `gameCount` picks are read; the caller holds the count per pool.
  EntryRef Get_KV_Entry(const QString &key, const EntryRef &defaultEntry,
                        int gameCount = kDefaultGameCount) const;
  void Set_KV_Entry(const QString &key, const EntryClass &entry);
  void Get_KV_Array_Entry(const QString &key, EntryArray &entries, int gameCount = kDefaultGameCount) const;
  // The stored index of each entry Get_KV_Array_Entry reads (with a stated count), in order.
  QList<int> EntryPlaces(const QString &key) const;
  void Set_KV_Array_Entry(const QString &key, const EntryArray &entries);
  TeamClass &Get_KV_Team(const QString &key, TeamClass &team) const;
  void Set_KV_Team(const QString &key, const TeamClass &team);
  void Get_KV_Array_Team(const QString &key, TeamArray &teams) const;
  void Set_KV_Array_Team(const QString &key, const TeamArray &teams);

  // The entry record (the value under key + " Data"), also used by exports and tests.
  static QString EntryRecord(const EntryClass &entry);
  static EntryRef EntryFromRecord(const QString &record, int gameCount = kDefaultGameCount);

  // ---- report definitions ----

  ReportClass &Get_Report(const QString &key, ReportClass &report) const;
  void Set_Report(const QString &key, const ReportClass &report);
  // Each report at the place its records are stored at, its `index` that place; `missing`, when
  // given, receives the places made for records the store lacks, in increasing order.
  void Get_Report_Array(const QString &key, ReportArray &reports, QList<int> *missing = nullptr) const;
  void Set_Report_Array(const QString &key, const ReportArray &reports);
  FieldClass &Get_Fields(const QString &key, FieldClass &column) const;
  void Set_Fields(const QString &key, const FieldClass &column);
  void Get_Fields_Array(const QString &key, QList<FieldRef> &columns) const;
  void Set_Fields_Array(const QString &key, const QList<FieldRef> &columns);

  // ---- value escapes and dates ----

  // Whether bytes can begin the store's text form: each record they hold (CR-ended, line feeds
  // after a CR not counting, the last one perhaps cut short) is a key (text without control
  // characters, at most 1 KiB) and a value with one TAB between them, and one record at least
  // begins. A table of several columns, a text of lines or a binary file fails this: it is no
  // document, and the rest of it need not be read. A damaged line inside a document's first
  // KBs fails it too, as the program never writes one.
  static bool BeginsLikeText(const QByteArray &head);
  static QString Strip_CRs(const QString &text);   // CR, LF and TAB to "^CR", "^LF" and "^TAB";
  static QString Convert_CRs(const QString &text); // and back
  // Convert_CRs of a part of a stored value, copied once.
  static QString Unescaped(QStringView text);
  // Total seconds since 1904-01-01 00:00 UTC, the epoch stored dates count from.
  static double DateToTotalSeconds(const QDateTime &date);
  static QDateTime DateFromTotalSeconds(double seconds);

  // Public state.
  // The store holds what its bound file holds: it was read from it or last written to it.
  // Whether a pool has unsaved changes is its document's to say, never this.
  bool inStepWithFile = false;
  QString theFile; // absolute path of the bound file; empty for none

private:
  void parseText(QStringView text, bool reportProgress, bool cancellable);
  void takeLine(QStringView line);
  // The stored upper bound of an array, else `current`; never beyond the last element with a
  // key, save that plain arrays take small bounds as they stand, and never beyond the array's
  // shape or a gap larger than kLargestGap.
  int storedUpperBound(const QString &key, int current, bool records = true) const;
  // The last index read of an array stating upper bound n >= 0.
  int lastRead(const QString &key, const ArrayShape &shape, int n, bool records) const;
  // The non-empty entry record under dataKey, else null.
  const QString *entryRecord(const QString &dataKey) const;
  // Positions into the pool's entries that the store holds follow the entries read.
  void keepEntryPositions();
  void keepRowCountsAsRead();
  void keepPlacesAsRead();
  // The last element present up to `bound` with at most `largestGap` elements missing below it.
  int lastWithinReach(const QString &key, int bound, int largestGap = kLargestGap) const;
  // The keys of the elements from index `from` to its stated upper bound that the store holds:
  // what a writer removes, found in proportion to them, however large the bound.
  QStringList storedElementKeys(const QString &key, int from) const;
  const ArrayElementIndex &elements() const;
  int countLimit() const;
  int clampCount(int count) const;
  void Remove_Array(const QString &key);
  template <typename T, typename Get> void getArray(const QString &key, QList<T> &values, Get get) const;
  template <typename T, typename Set> void setArray(const QString &key, const QList<T> &values, Set set);
  void readListBox(const QString &key, ListBoxContents &listBox, bool withTags) const;
  void writeListBox(const QString &key, const ListBoxContents &listBox, bool withTags);
  QVariant GetListboxCellTag(const QString &key, int row, int column) const;
  void SetListboxCellTag(const QString &tagKey, const QVariant &tag);
  void Remove_Fields(const QString &key);
  void Remove_Report(const QString &key);
  // The places of the report records the store holds, in increasing order: every one up to the
  // stated last index, and each whole one beyond it.
  QList<int> reportPlaces(const QString &key, int stated) const;
  // Readers of report definitions that share one allowance of empty column places, so that
  // many reports each missing many columns cannot multiply into a huge allocation. Only the
  // places without a record are charged: every column a report holds has a key of its own and
  // is read whatever the other reports miss.
  ReportClass &readReport(const QString &key, ReportClass &report, int &gapAllowance) const;
  void readColumns(const QString &key, QList<FieldRef> &columns, int &gapAllowance) const;

  QString fileCreator;
  QString fileType;
  KeyValueMap items_;
  QString lastError_;
  bool cancelled_ = false;
  // Built when an array is read, dropped on every change of the keys.
  mutable std::shared_ptr<const ArrayElementIndex> elements_;
};
