// The FTP pane's file list model: what a server listing shows, and what it never shows.
#include "ftp/pane/FtpListingModel.h"

#include <QAbstractItemModelTester>
#include <QFont>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

// Four lines with three kinds of entry: a folder, two plain files and a link. The last name holds
// a backslash, so only three rows may come of it.
const QString kListing = QStringLiteral("drwxr-xr-x 2 u g 4096 Jan 01 12:00 pool\r\n"
                                        "-rw-r--r-- 1 u g 1234 Jan 01 12:00 index.htm\r\n"
                                        "lrwxrwxrwx 1 u g 9 Jan 01 12:00 latest -> index.htm\r\n"
                                        "-rw-r--r-- 1 u g 5 Jan 01 12:00 a\\b.htm\r\n");

TEST(FtpListingModel, ShowsSafeEntriesFoldersBoldLinksItalic) {
  FtpListingModel model;
  // The tester is attached before the first listing so that it sees the reset too. Set to Fatal,
  // it ends the test program at the first broken model rule.
  QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
  QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
  model.setListing(FTPListing(QStringLiteral("/www"), kListing, QDate(2026, 3, 1)));
  EXPECT_EQ(resets.size(), 1) << "a listing replaces the rows at once";
  QStringList names;
  for (int row = 0; row < model.rowCount(); ++row)
    names << model.index(row, 0).data().toString();
  ASSERT_EQ(names, QStringList({"pool", "index.htm", "latest"})) << "a name with a separator is left out";
  struct Case {
    int row;
    bool bold, italic;
    QString type;
  } cases[] = {{0, true, false, "Directory"}, {1, false, false, "File"}, {2, false, true, "Link"}};
  for (const Case &c : cases) {
    const QFont font = model.index(c.row, 0).data(Qt::FontRole).value<QFont>();
    EXPECT_EQ(font.bold(), c.bold) << c.row;
    EXPECT_EQ(font.italic(), c.italic) << c.row;
    // Column 3 holds the kind in words, so a row's kind can be read without its font.
    EXPECT_EQ(model.index(c.row, 3).data().toString(), c.type) << c.row;
    EXPECT_FALSE(model.index(c.row, 1).data(Qt::FontRole).isValid()) << "only the name is styled";
    EXPECT_EQ(model.entry(c.row)->Name(), names.at(c.row));
  }
  // The rows run from 0 to 2, so 3 is the first row past the end, for which the model answers
  // null.
  EXPECT_EQ(model.entry(3), nullptr);
  EXPECT_EQ(model.headerData(2, Qt::Horizontal).toString(), QStringLiteral("Modified"));
  model.clear();
  EXPECT_EQ(model.rowCount(), 0);
  // One reset came from setListing and the second from clear.
  EXPECT_EQ(resets.size(), 2);
}

} // namespace
