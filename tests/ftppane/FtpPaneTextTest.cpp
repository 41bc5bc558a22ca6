// Which listed names the FTP page builds paths from, and the folders of its path popup.
#include "ftp/pane/FtpPaneText.h"

#include <gtest/gtest.h>

// Leading dots alone do not make a name unsafe: "..hidden" passes, while "..", "../x" and "..\x"
// fail.
TEST(FtpPaneText, OnlyPlainNamesAreSafe) {
  const struct {
    const char *name;
    bool safe;
  } cases[] = {{"index.html", true}, {"..hidden", true}, {"a b", true},   {"", false},    {".", false},
               {"..", false},        {"../x", false},    {"/abs", false}, {"a/b", false}, {"..\\x", false}};
  for (const auto &c : cases)
    EXPECT_EQ(FtpPaneText::IsSafeName(QString::fromUtf8(c.name)), c.safe) << c.name;
  // This case cannot sit in the table, whose names are C strings: the conversion would stop at the
  // NUL and check just "a".
  EXPECT_FALSE(FtpPaneText::IsSafeName(QStringLiteral("a") + QChar(0) + QStringLiteral("b")));
}

TEST(FtpPaneText, PopupHoldsTheFoldersDeepestFirstAndRowsNameTheirPath) {
  EXPECT_TRUE(FtpPaneText::PopupSegments(QStringLiteral("/")).isEmpty());
  EXPECT_TRUE(FtpPaneText::PopupSegments(QString()).isEmpty());
  // The trailing slash must not add an empty row.
  const QStringList rows = FtpPaneText::PopupSegments(QStringLiteral("/www/pool/"));
  EXPECT_EQ(rows, (QStringList{QStringLiteral("pool"), QStringLiteral("www")}));
  EXPECT_EQ(FtpPaneText::PathFromRows(rows, 0), QStringLiteral("/www/pool"));
  // Rows run deepest first, so a path joins the chosen row and those after it in reverse: row 1
  // drops "pool".
  EXPECT_EQ(FtpPaneText::PathFromRows(rows, 1), QStringLiteral("/www"));
  EXPECT_EQ(FtpPaneText::PopupSegments(QStringLiteral("/a/b/c")),
            (QStringList{QStringLiteral("c"), QStringLiteral("b"), QStringLiteral("a")}));
}
