#include "store/KeyValueMap.h"

const QString *KeyValueMap::find(const QString &key) const {
  const auto it = index_.constFind(key);
  return it == index_.constEnd() ? nullptr : &slots_[static_cast<size_t>(*it)].value;
}

void KeyValueMap::set(const QString &key, QString value) {
  // One hash lookup: a new key gets its slot number through the reference it was inserted with.
  const qsizetype before = index_.size();
  qsizetype &position = index_[key];
  if (index_.size() == before) {
    slots_[static_cast<size_t>(position)].value = std::move(value);
    return;
  }
  position = static_cast<qsizetype>(slots_.size());
  slots_.push_back(Slot{key, std::move(value), true});
}

void KeyValueMap::remove(const QString &key) {
  const auto it = index_.constFind(key);
  if (it == index_.constEnd())
    return;
  Slot &slot = slots_[static_cast<size_t>(*it)];
  slot.live = false;
  slot.key.clear();
  slot.value.clear();
  index_.erase(it);
  ++dead_;
  if (dead_ > 1024 && dead_ > static_cast<qsizetype>(slots_.size()) / 2)
    compact();
}

void KeyValueMap::compact() const {
  if (dead_ == 0)
    return;
  std::vector<Slot> kept;
  kept.reserve(slots_.size() - static_cast<size_t>(dead_));
  for (Slot &slot : slots_)
    if (slot.live)
      kept.push_back(std::move(slot));
  slots_ = std::move(kept);
  for (size_t i = 0; i < slots_.size(); ++i)
    index_[slots_[i].key] = static_cast<qsizetype>(i);
  dead_ = 0;
}

const QString &KeyValueMap::keyAt(qsizetype i) const {
  compact();
  return slots_.at(static_cast<size_t>(i)).key;
}

const QString &KeyValueMap::valueAt(qsizetype i) const {
  compact();
  return slots_.at(static_cast<size_t>(i)).value;
}

void KeyValueMap::reserve(qsizetype n) {
  slots_.reserve(static_cast<size_t>(n));
  index_.reserve(n);
}
