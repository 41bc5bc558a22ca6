/*
 * Writes the pool as XML and reads it back with Qt's stream reader to check its structure: a
 * KestrovaData root, one child element per bracket, and one element per field inside that.
 * players() turns the text into lists of name and text pairs, which the tests then address by
 * position.
 */
#include "ExchangeFixture.h"

#include "exchange/BracketXmlExport.h"

#include <QXmlStreamReader>

namespace {

using namespace BracketXmlExport;

// Player elements, each as its child elements' (name, text) pairs; empty on a parse error.
QList<QList<std::pair<QString, QString>>> players(const QByteArray &xml, QString *root) {
  QList<QList<std::pair<QString, QString>>> out;
  QXmlStreamReader reader(xml);
  int depth = 0;
  while (!reader.atEnd()) {
    reader.readNext();
    if (reader.isStartElement()) {
      ++depth;
      if (depth == 1)
        *root = reader.name().toString();
      else if (depth == 2)
        out.append(QList<std::pair<QString, QString>>());
      else if (depth == 3) {
        const QString name = reader.name().toString();
        out.last().append(std::pair{name, reader.readElementText()});
        // readElementText() has already consumed the field's end element, so the branch below will
        // not see it. Without this step the next field would appear to be at depth 4 and be
        // dropped.
        --depth;
      }
    } else if (reader.isEndElement()) {
      --depth;
    }
  }
  if (reader.hasError())
    return {};
  return out;
}

class BracketXmlExportTest : public ExchangeFixture {};

TEST_F(BracketXmlExportTest, EveryEntryIsAPlayerWithValidElementNames) {
  doc.fc()->SetString(QStringLiteral("Entry Field Name 3"), QString());
  // An element name may not start with a digit or contain spaces or angle brackets. A leading
  // underscore is added and each bad character becomes one, giving _1st__place_; the empty name
  // above falls back to Info_2.
  doc.fc()->SetString(QStringLiteral("Entry Field Name 4"), QStringLiteral("1st <place>"));
  doc.replaceParticipantEntries(doc.poolEntries().mid(1, 3));
  entry(1).setPicks(2, -entry(1).picks(2));
  entry(1).setPicks(3, 0);
  entry(1).name = QStringLiteral("A & B <c>");
  QString root;
  const auto list = players(xmlText(doc), &root);
  EXPECT_EQ(root, QStringLiteral("KestrovaData"));
  ASSERT_EQ(list.size(), 3);
  QStringList names;
  for (const auto &[name, text] : list[0])
    names.append(name);
  // Ten entry fields, two scores, 67 picks, the tiebreaker and the ID make 81. Pick_1 is at index
  // 12, so Pick_n is at 11 + n: Pick_2 at 13, Pick_67 at 78.
  ASSERT_EQ(names.size(), 81);
  EXPECT_EQ(names.mid(0, 10), (QStringList{"Name", "Email", "Favorite_Team", "Info_2", "_1st__place_",
                                           "Office", "Notes", "Paid", "QuikPik", "Bogus"}));
  EXPECT_EQ(names.mid(10, 3), (QStringList{"Score", "Best_Score", "Pick_1"}));
  EXPECT_EQ(names.mid(78), (QStringList{"Pick_67", "Tiebreaker", "Unique_ID"}));
  EXPECT_EQ(list[0][0].second, entry(1).name);
  EXPECT_EQ(list[0][7].second, entry(1).paid ? QStringLiteral("True") : QStringLiteral("False"));
  EXPECT_EQ(list[0][13].second, doc.poolTeams()[entry(1).picks(2)]->name)
      << "a don't-count pick names its team";
  EXPECT_TRUE(list[0][14].second.isEmpty()) << "no pick";
  EXPECT_EQ(list[0][80].second, QString::number(entry(1).ID));
}

TEST_F(BracketXmlExportTest, ResultsAloneGiveTheRootAloneAndTheFileIsWritten) {
  doc.replaceParticipantEntries({});
  const QString path = dir.filePath(QStringLiteral("out.xml"));
  ASSERT_TRUE(write(doc, path));
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  QString root;
  EXPECT_TRUE(players(file.readAll(), &root).isEmpty());
  EXPECT_EQ(root, QStringLiteral("KestrovaData"));
  // The folder does not exist, so the file cannot be created and write() has to report it.
  EXPECT_FALSE(write(doc, dir.filePath(QStringLiteral("missing/folder/out.xml"))));
}

} // namespace
