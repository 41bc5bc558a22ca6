#pragma once

#include "model/FileClass.h"

#include <QFile>

#include <gtest/gtest.h>

namespace StoreTest {

inline QByteArray readAll(const QString &path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline void writeAll(const QString &path, const QByteArray &bytes) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(bytes);
}

// Every key of the store, sorted.
inline QStringList keysOf(const FileClass &fc) {
  QStringList keys;
  for (int i = 0; i < fc.Count(); ++i)
    keys << fc.Key(i);
  keys.sort();
  return keys;
}

} // namespace StoreTest
