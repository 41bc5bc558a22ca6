#pragma once

#include "model/FileClass.h"

#include <QColor>
#include <QString>

// One stored setting: the key it lives under, the type it is read as and the value it reads as
// when the store lacks it. Declarations are constant expressions, so they can be used from any
// translation unit (static initialisers included) and their keys are spelled in one place only.
//
// `get(store)` reads with the declared default. `get(store, fallback)` is for the few callers
// that keep a control's present value (or a default of their own) when the key is missing.
//
// The pool's own settings are written through the document, which marks the pool unsaved
// unless the declaration says the value is the program's own record (a window's place, a
// splitter, bookkeeping written on the way to a save) rather than an edit of the pool.

enum class SettingWrite : bool { marksUnsaved, keepsSaved };

template <typename T> struct Setting {
  using Value = T;
  const char *key;
  T defaultValue{};
  SettingWrite write = SettingWrite::marksUnsaved;

  QString name() const { return QLatin1String(key); }
  T get(const FileClass &store) const { return get(store, defaultValue); }
  // Without a store (no pool open) the default.
  T get(const FileClass *store) const { return store ? get(*store) : defaultValue; }
  T get(const FileClass &store, const T &fallback) const;
  void set(FileClass &store, const T &value) const;
};

// A text setting, with the check its values must pass where the pool has one (a list of
// indexes, a file extension). Reading and writing store the text as it is; the check is applied
// where a caller needs a usable value.
struct TextSetting {
  using Value = QString;
  using Check = QString (*)(const QString &);
  const char *key;
  const char *defaultValue = "";
  Check check = nullptr;
  SettingWrite write = SettingWrite::marksUnsaved;

  QString name() const { return QLatin1String(key); }
  QString defaultText() const { return QString::fromUtf8(defaultValue); }
  QString get(const FileClass &store) const { return get(store, defaultText()); }
  QString get(const FileClass *store) const { return store ? get(*store) : defaultText(); }
  QString get(const FileClass &store, const QString &fallback) const;
  void set(FileClass &store, const QString &value) const;
  // The stored value (or the default) after the check.
  QString checked(const FileClass &store) const;
  QString checked(const FileClass *store) const;
  // The checked value, stored back when the check changed it (a document from an older
  // version, or one edited by hand), so that every later reader sees the same value.
  QString tidy(FileClass &store) const;
};

// A key whose value has a shape of its own (an array, a list box, a window's bounds, a folder,
// records): the declaration names the key, the store's own readers and writers take it.
struct StoreKey {
  const char *key;
  SettingWrite write = SettingWrite::marksUnsaved;

  QString name() const { return QLatin1String(key); }
  operator QString() const { return name(); }
};

// Settings kept once per item (an entry field, a find box): the pattern's %1 is the item.
template <typename T> struct SettingFamily {
  const char *pattern;
  T defaultValue{};
  SettingWrite write = SettingWrite::marksUnsaved;

  QString key(int item) const { return QString::fromLatin1(pattern).arg(item); }
  T get(const FileClass &store, int item) const;
  T get(const FileClass &store, int item, const T &fallback) const;
  void set(FileClass &store, int item, const T &value) const;
};

struct TextSettingFamily {
  const char *pattern;
  const char *defaultValue = "";
  SettingWrite write = SettingWrite::marksUnsaved;

  QString key(int item) const { return QString::fromLatin1(pattern).arg(item); }
  QString get(const FileClass &store, int item) const;
  QString get(const FileClass *store, int item) const {
    return store ? get(*store, item) : QString::fromUtf8(defaultValue);
  }
  QString get(const FileClass &store, int item, const QString &fallback) const;
  void set(FileClass &store, int item, const QString &value) const;
};

// A family whose items are named by text (a report, a style sheet) rather than by number.
struct KeyPattern {
  const char *pattern;

  QString key(int item) const { return QString::fromLatin1(pattern).arg(item); }
  QString key(const QString &item) const { return QString::fromLatin1(pattern).arg(item); }
};
