#include "app/RecentItemsFile.h"

#include "base/AtomicFile.h"

#include <QFile>
#include <QFileInfo>
#include <QtEndian>

namespace RecentItemsFile {

QStringList read(const QString &path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    return {};
  const QByteArray data = file.readAll();
  QStringList refs;
  qsizetype pos = 0;
  while (pos < data.size()) {
    const auto nameLength = static_cast<unsigned char>(data.at(pos));
    pos += 1 + nameLength;
    if (pos + 4 > data.size())
      break;
    const qint32 refLength = qFromBigEndian<qint32>(data.constData() + pos);
    pos += 4;
    if (refLength < 0 || refLength > data.size() - pos)
      break;
    refs << QString::fromUtf8(data.mid(pos, refLength));
    pos += refLength;
  }
  return refs;
}

bool write(const QString &path, const QStringList &oldestFirst) {
  QByteArray data;
  for (const QString &ref : oldestFirst) {
    const QByteArray name = QFileInfo(ref).fileName().toUtf8().left(255);
    const QByteArray bytes = ref.toUtf8();
    data.append(static_cast<char>(name.size()));
    data.append(name);
    char length[4];
    qToBigEndian<qint32>(static_cast<qint32>(bytes.size()), length);
    data.append(length, 4);
    data.append(bytes);
  }
  return AtomicFile::Write(path, data);
}

} // namespace RecentItemsFile
