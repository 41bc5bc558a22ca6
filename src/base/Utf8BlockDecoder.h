#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// Turns UTF-8 read a block at a time into the text the whole of it decodes to, however the
// blocks cut it. Qt's decoder, carrying a sequence cut by one block's end into the next call,
// drops the byte after it when that byte cannot continue it (a Latin-1 letter before a line's
// first character); here the cut sequence is held back and decoded with the block after it.
class Utf8BlockDecoder {
public:
  // The text of the bytes held back and the block, bar a sequence the block's end cuts.
  QString add(QByteArrayView block);
  // The text of the bytes still held back, as the end of the whole decodes them.
  QString finish();

private:
  QString decode(QByteArrayView bytes);

  QByteArray held_;
  bool begun_ = false; // a byte order mark is the text's own mark only at its start
};
