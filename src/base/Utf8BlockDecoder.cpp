#include "base/Utf8BlockDecoder.h"

#include <QStringDecoder>

#include <utility>

namespace {

bool continues(char byte) {
  return (static_cast<unsigned char>(byte) & 0xc0) == 0x80;
}

// How many bytes the sequence that `lead` begins may hold.
qsizetype sequenceLength(char byte) {
  const auto lead = static_cast<unsigned char>(byte);
  return lead >= 0xf0 ? 4 : lead >= 0xe0 ? 3 : lead >= 0xc0 ? 2 : 1;
}

// Where the last sequence of `bytes` begins when they end before it can; their size otherwise.
// A piece cut there begins where the whole's decoder begins afresh: at a byte that continues
// nothing.
qsizetype cutAt(QByteArrayView bytes) {
  const qsizetype end = bytes.size();
  qsizetype lead = end - 1;
  while (lead >= 0 && end - lead < 4 && continues(bytes[lead]))
    --lead;
  if (lead < 0 || continues(bytes[lead]))
    return end;
  return end - lead < sequenceLength(bytes[lead]) ? lead : end;
}

} // namespace

QString Utf8BlockDecoder::add(QByteArrayView block) {
  // Most blocks follow no held-back bytes: they are decoded where they lie, not copied first.
  QByteArray joined;
  if (!held_.isEmpty()) {
    joined = std::exchange(held_, QByteArray()).append(block);
    block = joined;
  }
  const qsizetype cut = cutAt(block);
  held_ = block.sliced(cut).toByteArray();
  return decode(block.first(cut));
}

QString Utf8BlockDecoder::finish() {
  return decode(std::exchange(held_, QByteArray()));
}

QString Utf8BlockDecoder::decode(QByteArrayView bytes) {
  if (bytes.isEmpty())
    return {};
  // Each piece is decoded on its own, to its end: a sequence it ends inside is no character, as
  // in the whole, where the byte after it begins the next.
  QStringDecoder utf8(QStringDecoder::Utf8,
                      begun_ ? QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom
                             : QStringDecoder::Flag::Stateless);
  begun_ = true;
  return utf8.decode(bytes);
}
