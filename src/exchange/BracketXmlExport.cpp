/*
 * Writes the pool's brackets as an XML document, built whole in memory by xmlText and then passed
 * by write to AtomicFile. The results entry at index 0 gets no element of its own, but it decides
 * how many information fields and games each "Player" carries. Field titles chosen in the pool
 * pass through elementName before they serve as element names.
 */
#include "exchange/BracketXmlExport.h"

#include "base/AtomicFile.h"
#include "document/PoolDocument.h"
#include "exchange/BracketTextFile.h"
#include "model/Globals.h"

#include <QXmlStreamWriter>

namespace BracketXmlExport {

namespace {

bool nameStart(QChar c) {
  return c.isLetter() || c == u'_';
}

bool nameChar(QChar c) {
  return nameStart(c) || c.isDigit() || c == u'-' || c == u'.';
}

} // namespace

// "2nd phone" becomes "_2nd_phone" and "XML id" becomes "_XML_id". The fallback is used only for a
// blank label: "##" turns into "__" and is kept.
QString elementName(const QString &label, const QString &fallback) {
  QString name = label.trimmed();
  for (QChar &c : name)
    if (!nameChar(c))
      c = u'_';
  if (name.isEmpty())
    return fallback;
  // Names beginning with "xml" in any case are reserved.
  if (!nameStart(name[0]) || name.startsWith(QStringLiteral("xml"), Qt::CaseInsensitive))
    name.prepend(u'_');
  return name;
}

QByteArray xmlText(const PoolDocument &doc) {
  QByteArray out;
  QXmlStreamWriter xml(&out);
  xml.setAutoFormatting(true);
  xml.writeStartDocument();
  xml.writeStartElement(QStringLiteral("KestrovaData"));
  const EntryArray &entries = doc.pool().poolEntries;
  const EntryRef results = doc.results();
  QStringList infoNames;
  // Information field 0 is entry field 2, after name and e-mail, and falls back to "Info_1".
  // Without a results entry the list stays empty, so no information elements are written.
  for (qsizetype i = 0; results && i < results->info.size(); ++i)
    infoNames.append(elementName(BracketTextFile::entryFieldName(doc, static_cast<int>(i) + 2),
                                 QStringLiteral("Info_") + QString::number(i + 1)));
  // Taking the count from the results gives every "Player" the same "Pick_" elements, even where
  // an entry holds fewer picks.
  const int games = results ? results->UBoundPicks() : 0;
  for (qsizetype e = 1; e < entries.size(); ++e) {
    const EntryClass &entry = *entries[e];
    xml.writeStartElement(QStringLiteral("Player"));
    xml.writeTextElement(QStringLiteral("Name"), entry.name);
    xml.writeTextElement(QStringLiteral("Email"), entry.email);
    for (qsizetype i = 0; i < infoNames.size(); ++i)
      xml.writeTextElement(infoNames[i], entry.info.value(i));
    xml.writeTextElement(QStringLiteral("Paid"), Globals::boolStr(entry.paid));
    xml.writeTextElement(QStringLiteral("QuikPik"), Globals::boolStr(entry.quikPik));
    xml.writeTextElement(QStringLiteral("Bogus"), Globals::boolStr(entry.bogus));
    xml.writeTextElement(QStringLiteral("Score"), Globals::Str(entry.score));
    xml.writeTextElement(QStringLiteral("Best_Score"), Globals::Str(entry.bestScore));
    for (int g = 1; g <= games; ++g) {
      const int team = g <= entry.UBoundPicks() ? entry.picks(g) : 0;
      const TeamArray &teams = doc.pool().poolTeams;
      // A pick without a team still gets its element, with empty text, so the numbering has no
      // gaps.
      const QString teamName = team < teams.size() && teams[team] ? teams[team]->name : QString();
      xml.writeTextElement(QStringLiteral("Pick_") + QString::number(g), teamName);
    }
    xml.writeTextElement(QStringLiteral("Tiebreaker"), entry.tie);
    xml.writeTextElement(QStringLiteral("Unique_ID"), Globals::Str(entry.ID));
    xml.writeEndElement();
  }
  xml.writeEndElement();
  xml.writeEndDocument();
  return out;
}

bool write(const PoolDocument &doc, const QString &path, QString *error) {
  return AtomicFile::Write(path, xmlText(doc), error);
}

} // namespace BracketXmlExport
