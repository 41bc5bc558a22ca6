#include "base/AppFolders.h"
#include "common/ScratchBundle.h"
#include "common/ScriptedFeedback.h"
#include "model/FileClass.h"
#include "model/KestrovaGlobals.h"
#include "model/PoolContext.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <limits>

using namespace KestrovaGlobals;

TEST(DefaultFolder, FallsBackToDocuments) {
  FileClass prefs;
  setSystemPrefs(&prefs);
  // Documents where the home has one, else the home folder itself.
  const QString documents = AppFolders::documentsFolder();
  QTemporaryDir dir;
  EXPECT_EQ(DefaultFileDirectory(), documents);
  DefaultFileDirectorySet(dir.path());
  EXPECT_EQ(DefaultFileDirectory(), dir.path());
  QFile file(dir.filePath(QStringLiteral("a.kvl")));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  DefaultFileDirectorySet(file.fileName());
  EXPECT_EQ(DefaultFileDirectory(), documents);
  DefaultFileDirectorySet(dir.filePath(QStringLiteral("gone")));
  EXPECT_EQ(DefaultFileDirectory(), documents);
  setSystemPrefs(nullptr);
}

TEST(OpenFiles, SameFileOnlyAndBroughtToFront) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("Pool.kvl"));
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.close();
  QFile other(dir.filePath(QStringLiteral("pool.kvl")));
  ASSERT_TRUE(other.open(QIODevice::WriteOnly));

  PoolContext unsaved;
  EXPECT_FALSE(IsFileOpen(path));
  PoolContext open;
  open.filePath = path;
  int raised = 0;
  open.bringToFront = [&] { ++raised; };
  EXPECT_TRUE(IsFileOpen(dir.path() + QStringLiteral("/./Pool.kvl")));
  EXPECT_EQ(raised, 1);
  EXPECT_FALSE(IsFileOpen(other.fileName())); // another file that differs only in case
}

TEST(Pictures, BackgroundIsTiledFromTheTopLeft) {
  ScratchBundle resources;
  QImage tile(40, 40, QImage::Format_RGB32);
  tile.fill(Qt::blue);
  tile.setPixelColor(0, 0, Qt::red);
  ASSERT_TRUE(tile.save(resources.filePath(QStringLiteral("background.bmp"))));
  const QImage picture = Draw_Picture(100, 50);
  ASSERT_FALSE(picture.isNull());
  EXPECT_EQ(picture.size(), QSize(100, 50));
  for (int x : {0, 40, 80})
    for (int y : {0, 40})
      EXPECT_EQ(picture.pixelColor(x, y), QColor(Qt::red)) << x << "," << y;
  EXPECT_EQ(picture.pixelColor(99, 49), QColor(Qt::blue));
}

TEST(Pictures, Transparency) {
  for (int n : {2, 3, 8, 9})
    EXPECT_EQ(Set_Transparency(n), 0);
  for (int n : {0, 1, 4, 5, 6, 7, 10, -1})
    EXPECT_EQ(Set_Transparency(n), 1);
}

TEST(TaggedText, NthElement) {
  const QString reply = QStringLiteral(
      "<rows><row><rowID>1</rowID></row><row><rowID>2</rowID></row><row><rowID>3</rowID></row></rows>");
  EXPECT_EQ(GetTagValue(reply, QStringLiteral("row"), 2), QStringLiteral("<rowID>2</rowID>"));
  EXPECT_EQ(GetTagValue(GetTagValue(reply, QStringLiteral("row"), 3), QStringLiteral("rowID"), 1),
            QStringLiteral("3"));
  EXPECT_EQ(GetTagValue(reply, QStringLiteral("row"), 4), QString());
  EXPECT_EQ(GetTagValue(reply, QStringLiteral("nothing"), 1), QString());
  EXPECT_EQ(GetTagValue(reply, QStringLiteral("row"), 0), GetTagValue(reply, QStringLiteral("row"), 1));
}

TEST(Names, WebSafeName) {
  EXPECT_EQ(GetValidWebName(QStringLiteral("Final Four (Men/Women)")), QStringLiteral("FinalFour_Men_Women"));
  EXPECT_EQ(GetValidWebName(QStringLiteral("a.b'c&d#e_f-g")), QStringLiteral("abcde_f-g"));
}

TEST(Names, StoredWebExtensionCanOnlyEndAFileName) {
  const struct {
    const char *stored; // nullptr: the key is missing
    const char *read;
  } cases[] = {{nullptr, ".htm"},    {".html", ".html"},    {".php", ".php"},  {"", ".htm"},
               {"htm", ".htm"},      {"/../x", ".htm"},     {".h/tm", ".htm"}, {". htm", ".htm"},
               {".htm.exe", ".htm"}, {".abcdefghi", ".htm"}};
  for (const auto &c : cases) {
    FileClass store;
    if (c.stored)
      store.SetString(QStringLiteral("Web Reports Extension"), QString::fromLatin1(c.stored));
    EXPECT_EQ(KestrovaGlobals::WebReportsExtension(store), QString::fromLatin1(c.read))
        << (c.stored ? c.stored : "(missing)");
  }
}

TEST(Versions, ReportFormatComparedPartByPart) {
  const std::pair<const char *, bool> cases[] = {
      {"0.9.3", true}, {"", true},      {"0.8", true},     {"0.9.4", false},  {"0.10", false},
      {"1.0", false},  {"2015", false}, {"0.9.10", false}, {"0.9.3b2", true}, {"0.9.4b1", false}};
  for (const auto &[version, older] : cases)
    EXPECT_EQ(ReportsHaveChanged(QString::fromLatin1(version)), older) << version;
}

TEST(Filters, DialogFilters) {
  EXPECT_EQ(DIALOG_FILTER(), QStringLiteral("2011 Document"));
  EXPECT_TRUE(DIALOG_FILTER_2005().startsWith(QStringLiteral("2011 Document;2009 Document;")));
  EXPECT_TRUE(DIALOG_FILTER_2005().endsWith(QStringLiteral(";2005 Document")));
}

TEST(Pictures, SlotBackgroundsFollowThePreferences) {
  ScratchBundle resources;
  QImage red(4, 4, QImage::Format_RGB32);
  red.fill(Qt::white);
  red.setPixelColor(1, 1, Qt::red);
  ASSERT_TRUE(red.save(resources.filePath(QStringLiteral("BlueDkRd.png"))));   // 1: white made transparent
  ASSERT_TRUE(red.save(resources.filePath(QStringLiteral("SilverDkSq.png")))); // 3: drawn opaque
  FileClass prefs;
  prefs.SetInteger(QStringLiteral("Bracket Bkgd Empty"), 1);
  prefs.SetInteger(QStringLiteral("Bracket Bkgd With Text"), 3);
  setSystemPrefs(&prefs);
  loadSlotPictures();
  const SlotPictures &p = slotPictures();
  EXPECT_EQ(p.bkt_pic1Transparency, 1);
  EXPECT_EQ(p.bkt_pic2Transparency, 0);
  EXPECT_EQ(p.bkt_pic1.pixelColor(0, 0).alpha(), 0);
  EXPECT_EQ(p.bkt_pic1.pixelColor(1, 1), QColor(Qt::red));
  EXPECT_EQ(p.bkt_pic2.pixelColor(0, 0), QColor(Qt::white));
  EXPECT_TRUE(p.button_image[10].isNull());

  prefs.SetInteger(QStringLiteral("Bracket Bkgd Empty"), 4000); // out of range: the default
  loadSlotPictures();
  EXPECT_EQ(slotPictures().bkt_pic1Transparency, 0); // picture 8
  setSystemPrefs(nullptr);
}

TEST(Filters, NameFiltersOfTheListedTypes) {
  EXPECT_EQ(dialogNameFilters(DIALOG_FILTER()), QStringList{QStringLiteral("2011 Document (*.kvl)")});
  EXPECT_EQ(dialogNameFilters(DIALOG_FILTER_2005()).size(), 6);
  EXPECT_EQ(dialogNameFilters(DIALOG_FILTER_2005()).last(), QStringLiteral("2005 Document (*.kv5)"));
}

TEST(Pictures, PictureTooLargeIsReported) {
  ScriptedFeedback feedback;
  EXPECT_TRUE(Draw_Picture(std::numeric_limits<int>::max(), 2).isNull());
  ASSERT_EQ(feedback.questions.size(), 1);
  EXPECT_EQ(feedback.questions[0].message,
            QStringLiteral("Paint Bracket Picture Error: Not enough memory to continue"));
}
