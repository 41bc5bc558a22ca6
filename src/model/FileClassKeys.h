#pragma once

#include <QString>

// How a stored array spells its keys: its element count, and each element by index. Arrays of
// values and arrays of records share the spelling, so either can read what the other wrote.
namespace FileClassKeys {
inline QString upperBound(const QString &key) {
  return key + QLatin1String(" NElements");
}
inline QString element(const QString &key, int i) {
  return key + u'(' + QString::number(i) + u')';
}
} // namespace FileClassKeys
