/*
 * Scans the entries once, testing the chosen fields of each until one contains the text.
 */
#include "entries/EntryFinder.h"

namespace EntryFinder {

namespace {
const QString &field(const EntryClass &entry, int which) {
  // The function returns a reference, so the empty text must outlive the call.
  static const QString kNone;
  switch (which) {
  case 0:
    return entry.name;
  case 1:
    return entry.email;
  default:
    // Field 2 reads info[0] and field 6 info[4]; a missing one reads as empty.
    return which - 2 < entry.info.size() ? entry.info[which - 2] : kNone;
  }
}
} // namespace

QList<int> find(const EntryArray &entries, const QString &text, const Fields &fields) {
  QList<int> matches;
  if (text.isEmpty())
    return matches;
  for (qsizetype i = 1; i < entries.size(); ++i) {
    if (!entries[i])
      continue;
    for (int f = 0; f < kFields; ++f) {
      if (fields[size_t(f)] && field(*entries[i], f).contains(text, Qt::CaseInsensitive)) {
        matches.append(int(i));
        break;
      }
    }
  }
  return matches;
}

} // namespace EntryFinder
