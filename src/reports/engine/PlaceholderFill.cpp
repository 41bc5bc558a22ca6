#include "reports/engine/PlaceholderFill.h"

PlaceholderFill &PlaceholderFill::first(const QString &place, const QString &value) {
  slots_.append({place, value, false});
  return *this;
}

PlaceholderFill &PlaceholderFill::every(const QString &place, const QString &value) {
  slots_.append({place, value, true});
  return *this;
}

QString PlaceholderFill::apply(const QString &text) const {
  QList<bool> used(slots_.size(), false);
  // Where each place occurs next; a place is searched again only once the fill has passed it,
  // so a template of many places is not rescanned for every one of them.
  constexpr qsizetype kNone = -1, kUnsearched = -2;
  QList<qsizetype> next(slots_.size(), kUnsearched);
  // Room for the template and each value once: a page's table, hundreds of kilobytes, is then
  // copied into the page once rather than again each time the page outgrows its room.
  qsizetype room = text.size();
  for (const Slot &slot : slots_)
    room += slot.value.size();
  QString out;
  out.reserve(room);
  qsizetype pos = 0;
  for (;;) {
    qsizetype best = -1;
    qsizetype bestAt = text.size();
    for (qsizetype s = 0; s < slots_.size(); ++s) {
      if (used[s] || slots_[s].place.isEmpty() || next[s] == kNone)
        continue;
      if (next[s] == kUnsearched || next[s] < pos)
        next[s] = text.indexOf(slots_[s].place, pos);
      const qsizetype at = next[s];
      // The earliest place wins; at one position the longer place (" #selected#" before
      // "#selected#").
      if (at >= 0 && (at < bestAt ||
                      (at == bestAt && best >= 0 && slots_[s].place.size() > slots_[best].place.size()))) {
        best = s;
        bestAt = at;
      }
    }
    if (best < 0)
      break;
    out += QStringView(text).mid(pos, bestAt - pos);
    out += slots_[best].value;
    pos = bestAt + slots_[best].place.size();
    if (!slots_[best].every)
      used[best] = true;
  }
  out += QStringView(text).mid(pos);
  return out;
}
