/*
 * Exports a list model as padded text, tab-separated text or XML and checks the strings. The text
 * forms leave out hidden columns and start with the headings when the list asks for them; XML
 * keeps hidden columns and names its elements after the headings. The last test feeds in
 * characters that XML cannot carry and reads the result back with a parser.
 */
#include "reports/data/ListboxToText.h"

#include <QDomDocument>
#include <QFile>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

namespace {

struct Fixture {
  QStandardItemModel model;
  ListboxToText::List list;
  Fixture(const QStringList &headings, const QList<QStringList> &rows) {
    model.setColumnCount(int(headings.size()));
    model.setHorizontalHeaderLabels(headings);
    for (const QStringList &row : rows) {
      QList<QStandardItem *> items;
      for (const QString &text : row)
        items << new QStandardItem(text);
      // appendRow hands the items over to the model, which deletes them.
      model.appendRow(items);
    }
    // Points at the fixture's own model, so the list can be used only while the fixture lives.
    list.model = &model;
  }
};

TEST(ListboxToText, SpaceAndTabText) {
  Fixture f({"Rank", "Name", "Email"}, {{"1", "Entry A", "a@x"}, {"10", "Entry B", "b@x"}});
  f.list.hidden = {false, false, true};
  ListboxToText exporter;
  // A column is as wide as its longest text plus the gap: 4 + 3 = 7 for "Rank" and 7 + 3 = 10 for
  // "Entry A".
  EXPECT_EQ(exporter.ToSpaceDelimitedText(f.list, 3),
            "Rank   Name      \n1      Entry A   \n10     Entry B   \n");
  EXPECT_EQ(exporter.ColLength, (QList<int>{4, 7, 5})) << "hidden columns are measured too";
  EXPECT_EQ(exporter.ToSpaceDelimitedText(f.list, 0), "RankName   \n1   Entry A\n10  Entry B\n");
  EXPECT_EQ(ListboxToText::ToTabDelimitedText(f.list), "Rank\tName\n1\tEntry A\n10\tEntry B\n");

  f.list.headings = false;
  // Headings that are off aren't measured either: the first column shrinks to 2 + 1 = 3, for "10".
  EXPECT_EQ(exporter.ToSpaceDelimitedText(f.list, 1), "1  Entry A \n10 Entry B \n");
  f.list.hidden = {true, true, true};
  // Both rows still end their lines when no column shows.
  EXPECT_EQ(ListboxToText::ToTabDelimitedText(f.list), "\n\n");

  Fixture broken({"Name", "Info"}, {{"Ann\tB", "line1\nline2\x1fline3"}});
  EXPECT_EQ(ListboxToText::ToTabDelimitedText(broken.list), "Name\tInfo\nAnn B\tline1 line2 line3\n");
}

TEST(ListboxToText, XmlUsesValidElementNames) {
  struct Case {
    const char *heading, *name;
  };
  // Characters not allowed in a name become _. An empty heading, or one starting with a digit or
  // with xml, gets a _ in front.
  const Case cases[] = {{"Rank", "Rank"}, {"Best Finish", "Best_Finish"}, {"1st", "_1st"},    {"", "_"},
                        {"Pct%", "Pct_"}, {"xmlThing", "_xmlThing"},      {"<b>&\"", "_b___"}};
  for (const Case &c : cases)
    EXPECT_EQ(ListboxToText::elementName(c.heading), QString(c.name)) << c.heading;

  Fixture f({"Rank", "Entry Name"}, {{"1", "A & <B>"}, {"2", "C"}});
  f.list.hidden = {false, true};
  QTemporaryDir dir;
  const QString path = dir.filePath("report.xml");
  const QString xml = ListboxToText::ToXMLFile(f.list, path);
  QDomDocument doc;
  ASSERT_TRUE(doc.setContent(xml));
  const QDomElement root = doc.documentElement();
  EXPECT_EQ(root.tagName(), "Contents");
  const QDomNodeList rows = root.elementsByTagName("ListRow");
  ASSERT_EQ(rows.size(), 2);
  const QDomElement name = rows.at(0).firstChildElement("Entry_Name");
  EXPECT_EQ(name.text(), "A & <B>") << "hidden columns stay in the XML";
  // The attribute keeps the heading's own text where the element name had to differ from it; Rank
  // needs none.
  EXPECT_EQ(name.attribute("heading"), "Entry Name");
  EXPECT_FALSE(rows.at(0).firstChildElement("Rank").hasAttribute("heading"));
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(QString::fromUtf8(file.readAll()), xml);

  Fixture empty({"Rank"}, {});
  EXPECT_EQ(ListboxToText::ToTabDelimitedText(empty.list), "Rank\n");
  EXPECT_TRUE(ListboxToText::ToXMLFile(empty.list).contains("<Contents/>"));
  // A file that can't be written gives an empty result.
  EXPECT_TRUE(ListboxToText::ToXMLFile(f.list, dir.filePath("missing/dir/x.xml")).isEmpty());
}

} // namespace

// Team and participant texts may hold characters that XML 1.0 cannot carry at all.
TEST(ListboxToText, XmlStaysWellFormedWhateverTheCellsHold) {
  struct Case {
    QString cell, text;
  };
  const QChar lone(0xD800);
  const Case cases[] = {
      {QStringLiteral("a") + QChar(0) + QStringLiteral("b"), "ab"},
      {QString::fromUtf16(u"a\u0003b\u0008"), "ab"},
      {QString::fromUtf16(u"line1\u001fline2"), "line1\nline2"},
      {QStringLiteral("x") + lone + QStringLiteral("y\uFFFF"), "xy"},
      {QString::fromUtf16(u"tab\there \U0001F3C0"), QString::fromUtf16(u"tab\there \U0001F3C0")},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.text.toStdString());
    Fixture f({QString::fromUtf16(u"Name\u0001")}, {{c.cell}});
    const QString xml = ListboxToText::ToXMLFile(f.list);
    QXmlStreamReader reader(xml);
    QString text, heading;
    // atEnd is also true after a parse error, so bad XML ends the loop and shows in hasError. The
    // attribute is read before readElementText, which moves the reader on to the end tag.
    while (!reader.atEnd()) {
      if (reader.readNext() == QXmlStreamReader::StartElement && reader.name() == QStringLiteral("Name_")) {
        heading = reader.attributes().value(QStringLiteral("heading")).toString();
        text = reader.readElementText();
      }
    }
    EXPECT_FALSE(reader.hasError()) << reader.errorString().toStdString() << "\n" << xml.toStdString();
    EXPECT_EQ(text, c.text);
    EXPECT_EQ(heading, "Name");
  }
}
