/*
 * Checks how bundled texts and pictures are loaded and kept, how file types become dialog filters,
 * how the recent items list copes with damage and failed writes, and where the data folder lies.
 * The text and picture cases put files into a scratch folder and then call the Bundle functions. A
 * first read can settle the result for the rest of the process, so the order of writes and calls
 * is what those cases test. The other cases use temporary folders or tables in memory.
 */
#include "app/RecentItemsFile.h"
#include "base/AppFolders.h"
#include "base/BundlePictures.h"
#include "base/BundleText.h"
#include "base/FileTypes.h"
#include "common/FreshProcess.h"
#include "common/ScratchBundle.h"
#include "store/WriteFailure.h"

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

namespace {

// Each case runs in a fresh run of the program with a resources folder of its own, so files
// can appear and vanish mid-run and nothing read before the case is kept.
class ScratchResources : public ::testing::Test {
protected:
  // The scratch bundle is a local of the inner lambda, so bundle points to something alive only
  // while body runs, and is cleared before the scratch bundle goes.
  void inScratch(const std::function<void()> &body) {
    inFreshProcess([&] {
      ScratchBundle scratch;
      bundle = &scratch;
      folder = scratch.path();
      body();
      bundle = nullptr;
    });
  }
  QString filePath(const QString &name) const { return QDir(folder).filePath(name); }
  // A failed ASSERT returns from this helper alone: the failure is recorded, but the calling case
  // goes on.
  void write(const QString &name, const QByteArray &bytes) {
    QFile f(filePath(name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
  }
  void writeImage(const QString &name, const QImage &image) { ASSERT_TRUE(image.save(filePath(name))); }

  QString folder;
  // Borrowed from the running inScratch call, never owned; null outside a body.
  ScratchBundle *bundle = nullptr;
};

// RGB32 has no alpha channel, so these pictures start fully opaque and a transparent pixel in a
// case can only come from a mask.
QImage solid(int w, int h, QColor colour) {
  QImage image(w, h, QImage::Format_RGB32);
  image.fill(colour);
  return image;
}

} // namespace

using TextItems = ScratchResources;

TEST_F(TextItems, FirstReadIsKeptAndNeverRepeated) {
  inScratch([&] {
    write(QStringLiteral("ReportTemplate.htm"), "<p>one</p>\r\n<p>two</p>\r\n");
    // Held by reference, not copied, so that the addresses can be compared below.
    const QString &first = Bundle::ReportTemplate();
    EXPECT_EQ(first, QStringLiteral("<p>one</p>\r\n<p>two</p>\r\n")); // bytes unchanged, CR LF kept
    // With the file gone, a second read from disk could not give this text.
    QFile::remove(filePath(QStringLiteral("ReportTemplate.htm")));
    const QString &second = Bundle::ReportTemplate();
    EXPECT_EQ(&first, &second);
    EXPECT_EQ(second, QStringLiteral("<p>one</p>\r\n<p>two</p>\r\n"));
  });
}

TEST_F(TextItems, AMissingFileStaysEmptyForTheRun) {
  inScratch([&] {
    // This first call settles the empty result; the file written next comes too late to be seen.
    EXPECT_TRUE(Bundle::Teams_2013_Men_NIT().isEmpty());
    write(QStringLiteral("Teams_2013_Men_NIT.tms"), "late");
    EXPECT_TRUE(Bundle::Teams_2013_Men_NIT().isEmpty());
    // Asking by file name gives the same empty text as the named function, although the file now
    // exists.
    EXPECT_TRUE(Bundle::textItem(QStringLiteral("Teams_2013_Men_NIT.tms")).isEmpty());
  });
}

TEST_F(TextItems, NoResourcesFolderGivesEmptyTexts) {
  inScratch([&] {
    // Must come before either text is asked for: one read earlier would be kept and would hide the
    // missing folder.
    bundle->takeAway();
    EXPECT_TRUE(Bundle::cssthemes().isEmpty());
    EXPECT_TRUE(Bundle::DefaultPreferences().isEmpty());
  });
}

TEST_F(TextItems, FileNamesAreExact) {
  inScratch([&] {
    // This file name has a space and no extension, so it cannot be worked out from the function
    // name cssthemes.
    write(QStringLiteral("css themes"), "themes");
    write(QStringLiteral("KV_WebEntryForm_Template_2015_Vert_no_submit.html"), "form");
    EXPECT_EQ(Bundle::cssthemes(), QStringLiteral("themes"));
    EXPECT_EQ(Bundle::KV_WebEntryForm_Template_2015_Vert_no_submit(), QStringLiteral("form"));
    EXPECT_TRUE(Bundle::textItem(QStringLiteral("../etc/passwd")).isEmpty());
  });
}

using PictureItems = ScratchResources;

TEST_F(PictureItems, KeptPictureIsOneSharedObject) {
  inScratch([&] {
    writeImage(QStringLiteral("RedltSq.bmp"), solid(95, 16, Qt::red));
    QImage *first = Bundle::RedltSq();
    // Stops the body here on null, since the picture is dereferenced below.
    ASSERT_NE(first, nullptr);
    // A changed file is not read again: the kept picture stays as first read.
    writeImage(QStringLiteral("RedltSq.bmp"), solid(95, 16, Qt::blue));
    EXPECT_EQ(Bundle::RedltSq(), first);
    // Background 8 is this same picture, and the pointer check shows that the numbered lookup
    // hands out the kept object instead of loading a second one.
    EXPECT_EQ(Bundle::bracketCellBackground(8), first);
    EXPECT_EQ(first->pixelColor(0, 0), QColor(Qt::red));
    EXPECT_EQ(Bundle::bracketCellBackgroundName(8), QStringLiteral("Silver Red"));
    EXPECT_FALSE(Bundle::bracketCellWhiteTransparent(8));
    EXPECT_TRUE(Bundle::bracketCellWhiteTransparent(0));
  });
}

TEST_F(PictureItems, AMissingPictureIsTriedAgain) {
  inScratch([&] {
    // Unlike a missing text, a missing picture is not remembered: null comes back twice, and the
    // call made once the files exist still finds them.
    EXPECT_EQ(Bundle::logo(), nullptr);
    EXPECT_EQ(Bundle::logo(), nullptr);
    writeImage(QStringLiteral("logo.png"), solid(4, 4, Qt::blue));
    // The mask has to be there before the next call, because a picture first loaded without its
    // mask stays unmasked. Black keeps a pixel opaque, hence the alpha of 255.
    writeImage(QStringLiteral("logo_mask.png"), solid(4, 4, Qt::black));
    ASSERT_NE(Bundle::logo(), nullptr);
    EXPECT_EQ(qAlpha(Bundle::logo()->pixel(0, 0)), 255);
  });
}

TEST_F(PictureItems, MaskSetsTransparencyOnce) {
  inScratch([&] {
    writeImage(QStringLiteral("save.png"), solid(4, 4, Qt::green));
    // Black everywhere but one corner, so a single picture shows both effects: alpha 0 at (0, 0)
    // and 255 at (1, 1).
    QImage mask = solid(4, 4, Qt::black);
    mask.setPixel(0, 0, qRgb(255, 255, 255)); // white: clear
    writeImage(QStringLiteral("save_mask.png"), mask);
    QImage *pic = Bundle::save();
    ASSERT_NE(pic, nullptr);
    EXPECT_EQ(qAlpha(pic->pixel(0, 0)), 0);
    EXPECT_EQ(qAlpha(pic->pixel(1, 1)), 255);
    // A transparency set by one user is seen by every other.
    pic->setPixel(2, 2, qRgba(0, 0, 0, 0));
    EXPECT_EQ(qAlpha(Bundle::save()->pixel(2, 2)), 0);
  });
}

TEST_F(PictureItems, IconWithoutItsMaskIsKeptUnmasked) {
  inScratch([&] {
    writeImage(QStringLiteral("print.png"), solid(4, 4, Qt::gray));
    QImage *pic = Bundle::print();
    ASSERT_NE(pic, nullptr);
    EXPECT_EQ(qAlpha(pic->pixel(0, 0)), 255);
    // An all-white mask would clear every pixel if it were applied, so the alpha of 255 below
    // proves that it was not.
    writeImage(QStringLiteral("print_mask.png"), solid(4, 4, Qt::white));
    EXPECT_EQ(Bundle::print(), pic);
    EXPECT_EQ(qAlpha(pic->pixel(0, 0)), 255); // the mask is never drawn later
  });
}

TEST_F(PictureItems, HelpHasNoMaskButHelpDownHasOne) {
  inScratch([&] {
    writeImage(QStringLiteral("Help.bmp"), solid(4, 4, Qt::blue));
    writeImage(QStringLiteral("Help_down.bmp"), solid(4, 4, Qt::blue));
    // One white mask serves both checks: Help ignores it although it exists, while Help_down takes
    // it under this name, which has no "_down" in it.
    writeImage(QStringLiteral("Help_mask.bmp"), solid(4, 4, Qt::white));
    EXPECT_EQ(qAlpha(Bundle::Help()->pixel(0, 0)), 255);
    EXPECT_EQ(qAlpha(Bundle::Help_down()->pixel(0, 0)), 0);
  });
}

TEST(FileTypes, TablesNamesAndFilters) {
  FileTypes::_Initialize();
  FileTypesReports::_Initialize();
  EXPECT_EQ(FileTypes::KestrovaDocumentKvl().extensions(), QStringLiteral(".kvl"));
  EXPECT_EQ(FileTypes::KestrovaDocumentKvl().name(), QStringLiteral("2011 Document"));
  EXPECT_EQ(FileTypes::KestrovaDocumentKvl().macType(), QStringLiteral("2011"));
  EXPECT_EQ(FileTypes::ImageJpeg().extensions(), QStringLiteral(".jpeg;.jpg;.jpe"));
  EXPECT_EQ(FileTypesReports::XML().macType(), QStringLiteral("XML"));
  // The report types list their extensions without a leading dot, the document types above with
  // one; the dialog filters below write both as "*.ext".
  EXPECT_EQ(FileTypesReports::WebPage().extensions(), QStringLiteral("htm;html"));
  EXPECT_EQ(&FileTypesReports::Text(), &FileTypesReports::Text());
  EXPECT_TRUE(FileTypes::PoolTeams().registered());
  // Joining collapses each doubled separator in one pass.
  struct Join {
    QString joined, expected;
  };
  // Joining puts a ";" between the two sides itself, so a left side already ending in ";" makes a
  // double one, which collapses. In the last case ";;" and "XML" first give ";;;XML"; one pass
  // turns the first pair into a single ";" and leaves ";;XML".
  const Join joins[] = {
      {FileTypesReports::Text() + QStringLiteral(";"), QStringLiteral("Text (Tab delimited);")},
      {(FileTypesReports::Text() + QStringLiteral(";")) + FileTypesReports::Excel(),
       QStringLiteral("Text (Tab delimited);Excel")},
      {FileTypesReports::Excel() + FileTypesReports::Text(), QStringLiteral("Excel;Text (Tab delimited)")},
      {QStringLiteral(";;") + FileTypesReports::XML(), QStringLiteral(";;XML")},
  };
  for (const Join &j : joins)
    EXPECT_EQ(j.joined, j.expected);
  EXPECT_EQ(FileTypeFilters::dialogFilters(QStringLiteral("2011 Document;2005 Document")),
            QStringList({QStringLiteral("2011 Document (*.kvl)"), QStringLiteral("2005 Document (*.kv5)")}));
  EXPECT_EQ(FileTypeFilters::dialogFilters(QStringLiteral("Web Page;All Files")),
            QStringList({QStringLiteral("Web Page (*.htm *.html)"), QStringLiteral("All Files (*)")}));
  // The open dialog starts on one filter that shows every accepted kind of file.
  EXPECT_EQ(FileTypeFilters::dialogFilterText(QStringLiteral("2011 Document")),
            QStringLiteral("2011 Document (*.kvl)"));
  // With several names a combined filter comes first, its patterns in the order of the names; the
  // single name above gets none.
  EXPECT_EQ(FileTypeFilters::dialogFilterText(QStringLiteral("2011 Document;2009 Document;2005 Document")),
            QStringLiteral("All Kestrova Files (*.kvl *.kv9 *.kv5);;2011 Document (*.kvl);;2009 Document "
                           "(*.kv9);;2005 Document (*.kv5)"));
  // Changing a field withdraws the registration until the type is named again.
  FileTypes::PHPFile().setExtensions(QStringLiteral(".php"));
  EXPECT_FALSE(FileTypes::PHPFile().registered());
  // The lookup sees registered types only, hence null. The toText() call then registers the type
  // again, and the lookup gives the very same object.
  EXPECT_EQ(FileTypeFilters::byName(QStringLiteral("PHP File")), nullptr);
  (void)FileTypes::PHPFile().toText();
  EXPECT_EQ(FileTypeFilters::byName(QStringLiteral("PHP File")), &FileTypes::PHPFile());
}

namespace {
// One record of the list as bytes: a one-byte name length, the name, a four-byte big-endian
// length, then the reference. The length is passed apart from the reference so that a case can
// make them disagree: record("b", -5, "xyz") gives 01, "b", FF FF FF FB, "xyz". A name must stay
// within 255 bytes to fit its length byte.
QByteArray record(const QByteArray &name, qint32 refLength, const QByteArray &ref) {
  QByteArray out;
  out.append(static_cast<char>(name.size()));
  out.append(name);
  char length[4];
  qToBigEndian<qint32>(refLength, length);
  out.append(length, 4);
  out.append(ref);
  return out;
}
} // namespace

TEST(RecentItemsFile, RoundTripsOldestFirst) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("x.recentitems"));
  // Two letters of the second path take two bytes each in UTF-8, so a length counted in characters
  // would cut its end off.
  const QStringList files = {QStringLiteral("/pools/a.kvl"), QStringLiteral("/pools/Ünïcode pool.kvl")};
  ASSERT_TRUE(RecentItemsFile::write(path, files));
  EXPECT_EQ(RecentItemsFile::read(path), files);
  ASSERT_TRUE(RecentItemsFile::write(path, {}));
  // An empty list leaves a file of no bytes at all, with no header or count.
  EXPECT_EQ(QFileInfo(path).size(), 0);
}

TEST(RecentItemsFile, FailedWriteKeepsTheOldListAndSaysSo) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("x.recentitems"));
  QStringList before, after;
  // Each new path has at least 30 characters, so 150 of them need 4500 bytes or more, above the
  // 4096 handed to WriteFailure.
  for (int i = 0; i < 150; ++i) {
    before << QStringLiteral("/pools/season %1/pool.kvl").arg(i);
    after << QStringLiteral("/other pools/season %1/pool.kvl").arg(i);
  }
  ASSERT_TRUE(RecentItemsFile::write(path, before));
  // Starts as true so that only a false returned by write can pass the check.
  bool written = true;
  {
    // The inner block ends this object before the list is read back.
    WriteFailure failure(4096);
    written = RecentItemsFile::write(path, after);
  }
  EXPECT_FALSE(written);
  EXPECT_EQ(RecentItemsFile::read(path), before);
}

TEST(RecentItemsFile, DamagedFilesStopAtTheDamage) {
  struct Case {
    const char *what;
    QByteArray bytes;
    QStringList expected;
  };
  const QByteArray goodRef("/p/a.kvl");
  const QByteArray good = record("a.kvl", static_cast<qint32>(goodRef.size()), goodRef);
  // Where a good record comes first, it must survive the damage after it. The lengths claim -5
  // bytes, 1000 where 5 follow, two of their own four bytes, and a name of 255 where 3 follow. The
  // literals are split because a hex escape would swallow a following "b" or "a" as another digit,
  // and the size of 4 is given because a zero byte would otherwise end the array.
  const Case cases[] = {
      {"negative length", good + record("b", -5, "xyz"), {QString::fromUtf8(goodRef)}},
      {"length past the end", good + record("b", 1000, "short"), {QString::fromUtf8(goodRef)}},
      {"cut inside the length",
       good + QByteArray("\x01"
                         "b"
                         "\x00\x00",
                         4),
       {QString::fromUtf8(goodRef)}},
      {"name length past the end",
       QByteArray("\xff"
                  "abc",
                  4),
       {}},
      {"empty", QByteArray(), {}},
  };
  QTemporaryDir dir;
  for (const Case &c : cases) {
    const QString path = dir.filePath(QStringLiteral("damaged"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(c.bytes);
    // Closing flushes the buffered bytes, which read would otherwise miss when it opens the path
    // itself.
    f.close();
    EXPECT_EQ(RecentItemsFile::read(path), c.expected) << c.what;
  }
  // A file that does not exist reads as an empty list, just as an empty file does.
  EXPECT_TRUE(RecentItemsFile::read(dir.filePath(QStringLiteral("none"))).isEmpty());
}

TEST(AppFolders, LiveUnderTheXdgDataFolder) {
  QTemporaryDir dir;
  const QByteArray saved = qgetenv("XDG_DATA_HOME");
  // Set before the calls below, so that ensureDataFolder makes its folder inside the temporary one
  // and not among the user's own data.
  qputenv("XDG_DATA_HOME", dir.path().toLocal8Bit());
  EXPECT_EQ(AppFolders::dataFolder(), dir.path() + QStringLiteral("/Kestrova 2015"));
  EXPECT_TRUE(AppFolders::ensureDataFolder());
  EXPECT_TRUE(QFileInfo(AppFolders::dataFolder()).isDir());
  EXPECT_TRUE(AppFolders::prefsFile().endsWith(QStringLiteral("/Kestrova 2015/org.kestrova.Kestrova.prefs")));
  EXPECT_TRUE(AppFolders::recentItemsFile().endsWith(QStringLiteral(".recentitems")));
  qputenv("XDG_DATA_HOME", saved);
}
