#pragma once

#include <QByteArray>
#include <QString>

class PoolDocument;

// Every bracket of the pool as XML, for use outside the program: a "Player" element per
// entry under "KestrovaData". Element names are valid XML names: blanks and other characters
// a name may not hold become "_" ("Best_Score", "Pick_1"), and a label that is empty or starts
// with no letter gets a prefix.
namespace BracketXmlExport {

QString elementName(const QString &label, const QString &fallback);
QByteArray xmlText(const PoolDocument &doc);
// Writes the file in one piece; false (with the reason) when it could not be written.
bool write(const PoolDocument &doc, const QString &path, QString *error = nullptr);

} // namespace BracketXmlExport
