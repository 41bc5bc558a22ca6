/*
 * Drives ReportSaveAs from a chosen file name to the written file, with lambdas in place of the
 * file dialog and the folder browser. A test selects a report, sets the name the dialog will
 * return and runs ReportsSaveAsAction, then checks what the dialog was offered, the file's text,
 * and the folder and type remembered in the document's settings. Those settings carry over from
 * one save to the next within a test, so the order of the saves matters. The two tests without the
 * fixture check how a name maps to a format and how the filter list is ordered.
 */
#include "SiteFixture.h"

#include "base/FileTypes.h"
#include "model/FileClass.h"
#include "model/KestrovaGlobals.h"
#include "reports/web/ReportSaveAs.h"

#include <QDir>
#include <QFile>

namespace {

using Format = ReportSaveAs::Format;

// Plays the user: chosen is the answer given to the dialog, while offered and shown record what
// the action passed to its callbacks.
class SaveAsTest : public SiteTest {
protected:
  void SetUp() override {
    SiteTest::SetUp();
    FileTypesReports::_Initialize();
    // An empty chosen comes back as a null string, as from a cancelled dialog; otherwise the name
    // is placed inside the temporary site folder.
    save.chooseFile = [this](const QString &folder, const QString &name, const QString &filter) {
      offered = {folder, name, filter};
      return chosen.isEmpty() ? QString() : QDir(site.path()).filePath(chosen);
    };
    save.resultsBracketPage = [] { return QStringLiteral("results bracket"); };
    save.showFolderInBrowser = [this](const QString &folder) {
      shown.append(folder);
      return true;
    };
    // Starts away from the site folder, so a test can tell whether a save changed the remembered
    // folder.
    doc.fc()->SetFolderItem(QStringLiteral("Save Report As Folder"), QDir::tempPath());
  }
  void TearDown() override {
    FileTypesReports::_Finalize();
    SiteTest::TearDown();
  }
  // Goes through GetReportIndex because a list row need not equal the report number; each other
  // row is deselected, leaving one report at most.
  void select(int report) {
    ReportListTable &list = pane.reportList();
    for (int row = 0; row < list.rowCount(); ++row)
      list.setSelected(row, ReportManager::GetReportIndex(row, list) == report);
  }
  // The fallback "(none)" lets a test tell a type that was never stored from a stored one.
  QString lastFilter() const {
    return doc.fc()->GetString(QStringLiteral("Last Filter"), QStringLiteral("(none)"));
  }
  QString savedFolder() const {
    return doc.fc()->GetFolderItemNil(QStringLiteral("Save Report As Folder"), QString());
  }

  // doc and rc belong to the base fixture, so they are already constructed when this initializer
  // runs.
  ReportSaveAs save{doc, rc, KestrovaGlobals::DefaultFileDirectory()};
  QString chosen;
  QStringList offered;
  QStringList shown;
};

} // namespace

// Case is ignored, a dot in a folder name does not count, and only the last ending decides:
// "a.txt.bak" is judged by "bak" and gives None.
TEST(SaveAsFormats, FormatIsTheTextAfterTheLastDot) {
  struct Case {
    const char *name;
    Format format;
  } cases[] = {
      {"x.html", Format::WebPage},
      {"x.htm", Format::WebPage},
      {"STANDINGS.HTML", Format::WebPage},
      {"x.txt", Format::TabText},
      {"STANDINGS.TXT", Format::TabText},
      {"x.xls", Format::TabText},
      {"x.prn", Format::SpaceText},
      {"x.xml", Format::Xml},
      {"X.XML", Format::Xml},
      {"a.txt.bak", Format::None},
      {"reportprn", Format::None},
      {"x.tml", Format::None},
      {"/tmp/a.htm/x", Format::None},
      {"", Format::None},
  };
  for (const Case &c : cases)
    EXPECT_EQ(ReportSaveAs::formatOf(QLatin1String(c.name)), c.format) << c.name;
}

// The remembered type moves to the front and the others keep their usual order; an unknown or
// empty ending gives an empty list.
TEST(SaveAsFormats, DialogListsTheLastTypeFirst) {
  FileTypesReports::_Initialize();
  struct Case {
    const char *extension;
    const char *filter;
  } cases[] = {
      {"htm", "Web Page;Text (Tab delimited);Text (Space delimited);Excel;XML"},
      {"TXT", "Text (Tab delimited);Web Page;Text (Space delimited);Excel;XML"},
      {"prn", "Text (Space delimited);Web Page;Text (Tab delimited);Excel;XML"},
      {"xls", "Excel;Web Page;Text (Tab delimited);Text (Space delimited);XML"},
      {"xml", "XML;Web Page;Text (Tab delimited);Text (Space delimited);Excel"},
      {"doc", ""},
      {"", ""},
  };
  for (const Case &c : cases)
    EXPECT_EQ(ReportSaveAs::GetLastFilter(QLatin1String(c.extension)), QLatin1String(c.filter))
        << c.extension;
  FileTypesReports::_Finalize();
}

TEST_F(SaveAsTest, TextEndingsWriteTheListAndRememberTheEnding) {
  select(0);
  chosen = QStringLiteral("STANDINGS.TXT");
  ASSERT_TRUE(save.ReportsSaveAsAction());
  EXPECT_EQ(offered,
            (QStringList{QDir::tempPath(), QStringLiteral("Web0.htm"),
                         QStringLiteral("Web Page;Text (Tab delimited);Text (Space delimited);Excel;XML")}));
  const QString tabbed = read(chosen);
  // Four line ends fit one heading line plus the three rows that the XML save of the same report
  // counts.
  EXPECT_EQ(tabbed.count(u'\n'), 4) << tabbed.toStdString();
  EXPECT_TRUE(tabbed.contains(QStringLiteral("Bob\t30")));
  // The ending is stored as typed, capitals included, and must still match the text type when the
  // next dialog is built.
  EXPECT_EQ(lastFilter(), QStringLiteral("TXT"));
  EXPECT_EQ(savedFolder(), site.path());
  EXPECT_EQ(shown, QStringList{site.path()});

  // The next dialog starts in that folder with the text type first; xls writes the same text.
  chosen = QStringLiteral("standings.xls");
  ASSERT_TRUE(save.ReportsSaveAsAction());
  EXPECT_EQ(offered.value(0), site.path());
  EXPECT_TRUE(offered.value(2).startsWith(QStringLiteral("Text (Tab delimited);")));
  EXPECT_EQ(read(chosen), tabbed);

  chosen = QStringLiteral("standings.prn");
  ASSERT_TRUE(save.ReportsSaveAsAction());
  EXPECT_TRUE(read(chosen).contains(QStringLiteral("Bob   30")));
  EXPECT_EQ(lastFilter(), QStringLiteral("prn"));
}

TEST_F(SaveAsTest, WebPagesXmlAndCustomText) {
  select(0);
  chosen = QStringLiteral("Standings.html");
  ASSERT_TRUE(save.ReportsSaveAsAction());
  EXPECT_TRUE(read(chosen).contains(QStringLiteral(">Bob<")));
  // Both web endings are remembered as "htm", although this name ended in "html".
  EXPECT_EQ(lastFilter(), QStringLiteral("htm"));

  // The save above moved the remembered folder to the site; resetting it lets the check below show
  // that an XML save leaves the folder alone.
  doc.fc()->SetFolderItem(QStringLiteral("Save Report As Folder"), QDir::tempPath());
  chosen = QStringLiteral("standings.xml");
  ASSERT_TRUE(save.ReportsSaveAsAction());
  EXPECT_EQ(read(chosen).count(QStringLiteral("<ListRow>")), 3);
  EXPECT_EQ(lastFilter(), QStringLiteral("htm")) << "report XML leaves the remembered type";
  EXPECT_EQ(savedFolder(), QDir::tempPath());

  // A report without rows still gets its page.
  select(4);
  chosen = QStringLiteral("empty.htm");
  ASSERT_TRUE(save.ReportsSaveAsAction());
  EXPECT_TRUE(read(chosen).contains(QStringLiteral("<table")));

  // This report's content is the text field itself, so all three endings write it unchanged, with
  // no columns or XML elements around it.
  select(2);
  pane.customField().text = QStringLiteral("House rules");
  for (const char *name : {"notes.txt", "notes.prn", "notes.xml"}) {
    chosen = QLatin1String(name);
    ASSERT_TRUE(save.ReportsSaveAsAction()) << name;
    EXPECT_EQ(read(chosen), QStringLiteral("House rules")) << name;
  }

  // The page comes from the resultsBracketPage callback, and a web page is the only type on offer.
  select(8);
  chosen = QStringLiteral("results.htm");
  ASSERT_TRUE(save.ReportsSaveAsAction());
  EXPECT_EQ(offered.value(2), QStringLiteral("Web Page"));
  EXPECT_EQ(read(chosen), QStringLiteral("results bracket"));
}

// A report with sub-reports saved under a chosen name writes the chosen sub-report under
// that name with its number, the name the site's sub-report links use.
TEST_F(SaveAsTest, SubReportPageCarriesItsNumber) {
  select(1);
  for (const char *row : {"Ann", "Bob"})
    pane.subReportMenu().addRow(QLatin1String(row));
  // Index 1 is the second row, Bob, so "Scenarios.htm" becomes "Scenarios1.htm" and no file
  // appears under the plain name.
  pane.subReportMenu().setSelectedIndex(1);
  chosen = QStringLiteral("Scenarios.htm");
  ASSERT_TRUE(save.ReportsSaveAsAction());
  EXPECT_FALSE(QFile::exists(QDir(site.path()).filePath(chosen)));
  const QString page = read(QStringLiteral("Scenarios1.htm"));
  EXPECT_TRUE(page.contains(QStringLiteral(">Bob<"))) << page.toStdString();
  EXPECT_FALSE(page.contains(QStringLiteral(">Ann<")));
}

TEST_F(SaveAsTest, RefusedNamesAndFailedWritesAreTold) {
  select(0);
  chosen = QStringLiteral("standings.doc");
  EXPECT_FALSE(save.ReportsSaveAsAction());
  ASSERT_EQ(feedback.questions.size(), 1);
  EXPECT_EQ(feedback.questions[0].message, QStringLiteral("Incorrect File Name."));
  EXPECT_EQ(feedback.questions[0].explanation,
            QStringLiteral(
                "Be sure File Name has an extension associated with it (e.g. .htm). File was not saved."));
  // A refused name must leave both remembered settings as they were.
  EXPECT_EQ(lastFilter(), QStringLiteral("(none)"));
  EXPECT_EQ(savedFolder(), QDir::tempPath());

  // An empty name stands for a cancelled dialog. The site must still be empty here, which also
  // shows that the refused .doc name wrote nothing.
  chosen.clear();
  EXPECT_FALSE(save.ReportsSaveAsAction());
  EXPECT_TRUE(siteFiles().isEmpty());

  // A folder stands where the file would go: it stays, and the user hears why.
  ASSERT_TRUE(QDir(site.path()).mkpath(QStringLiteral("standings.txt/keep")));
  chosen = QStringLiteral("standings.txt");
  EXPECT_FALSE(save.ReportsSaveAsAction());
  EXPECT_EQ(feedback.notices,
            QStringList{QStringLiteral("The report could not be saved as \"standings.txt\".")});
  EXPECT_TRUE(QFileInfo::exists(QDir(site.path()).filePath(QStringLiteral("standings.txt/keep"))));
  // None of the three failed attempts may open the folder browser.
  EXPECT_TRUE(shown.isEmpty());
}
