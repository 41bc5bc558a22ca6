/*
 * Checks how colour themes are read from a plain text list and then applied to the text of the
 * report and bracket sheets. A theme is a name with six colours in a fixed order: title text and
 * background, heading text and background, sort column text and background. Applying one changes
 * the sheet text in place and returns whether the sheet had anything to recolour. The results are
 * read back through CSSengine, so that values are compared rule by rule.
 */
#include "base/BundleText.h"
#include "reports/web/styles/CSSengine.h"
#include "reports/web/styles/cssTheme.h"

#include <gtest/gtest.h>

namespace {

// The colons in the line before the first theme name must not count. The two odd themes have a
// colon in their name, which matters because a theme is recognised by its number of colons.
const QString kList = QStringLiteral("Notes: colons here are ignored: a: b\n"
                                     "Theme Name: Black & Gold\n"
                                     "Title Text: #ffffff\n\n"
                                     "Title Background: black\n"
                                     "Heading Text: #111111\n"
                                     "Heading Background: #222222\n"
                                     "Sort Column Text: #333333\n"
                                     "Sort Column Background: #444444\n"
                                     "Theme Name: Odd: Name\n"
                                     "a: #1\nb: #2\nc: #3\nd: #4\ne: #5\nf: #6\n"
                                     "Theme Name: Short: One\n"
                                     "a: #1\nb: #2\nc: #3\nd: #4\ne: #5\n");

TEST(ThemeTest, ListIsReadWhateverItsLineEnds) {
  for (const QString &lineEnd : {QStringLiteral("\n"), QStringLiteral("\r"), QStringLiteral("\r\n")}) {
    QString text = kList;
    text.replace(QLatin1Char('\n'), lineEnd);
    const QList<cssTheme> themes = cssTheme::LoadThemes(text);
    // The name with a colon and six colours has seven colons and is skipped; with five colour
    // lines it is listed and refused when chosen.
    ASSERT_EQ(themes.size(), 2);
    // The ampersand is doubled because Qt takes a single one in menu and button texts as the mark
    // of a shortcut key.
    EXPECT_EQ(themes[0].name, QStringLiteral("Black && Gold"));
    EXPECT_EQ(themes[0].colors,
              QStringList({QStringLiteral("#ffffff"), QStringLiteral("black"), QStringLiteral("#111111"),
                           QStringLiteral("#222222"), QStringLiteral("#333333"), QStringLiteral("#444444")}));
    EXPECT_TRUE(themes[0].usable());
    // One colon in the name and five colour lines make six, the same count as a proper theme with
    // six colour lines. So it gets into the list, and only usable() tells that a colour is
    // missing.
    EXPECT_EQ(themes[1].name, QStringLiteral("Short: One"));
    EXPECT_FALSE(themes[1].usable());
  }
  EXPECT_TRUE(cssTheme::LoadThemes(QString()).isEmpty());
}

TEST(ThemeTest, BundleListGivesUsableThemes) {
  const QList<cssTheme> themes = cssTheme::LoadThemes(Bundle::cssthemes());
  ASSERT_GE(themes.size(), 2);
  for (const cssTheme &theme : themes)
    EXPECT_TRUE(theme.usable()) << qPrintable(theme.name);
}

// Only declarations that already exist are recoloured; none is added. The first .title rule
// therefore ends with a text colour alone, and the second with a background and its old padding.
TEST(ThemeTest, ThemeRecoloursTheNamedDeclarationsOfBothSheets) {
  const cssTheme theme = cssTheme::LoadThemes(kList).first();
  // No .sortcolumn rule; two .title rules of which only the second has a background.
  QString report = QStringLiteral(".title { color: red; }\n.title { background-color: blue; padding: 2px; }\n"
                                  ".date { color: red; }\n.tableheadings { color: a; background-color: b; }\n"
                                  "table.sortable a.tableheadings { color: a; background-color: b; }\n"
                                  "@media print { .title { color: black; } }\n");
  EXPECT_TRUE(theme.applyToReportSheet(report));
  CSSengine model;
  model.LoadStylesFromText(report);
  // Two .title rules, .date and the two heading rules make five. The @media block is not a rule of
  // the model and is kept as trailing text, so the .title inside it stays black.
  ASSERT_EQ(model.styles.size(), 5);
  EXPECT_EQ(model.styles[0].values, QStringList({QStringLiteral("#ffffff")}));
  EXPECT_EQ(model.styles[1].values, QStringList({QStringLiteral("black"), QStringLiteral("2px")}));
  // .date has no colour of its own in a theme and takes the title text colour.
  EXPECT_EQ(model.styles[2].values, QStringList({QStringLiteral("#ffffff")}));
  for (int rule : {3, 4})
    EXPECT_EQ(model.styles[rule].values, QStringList({QStringLiteral("#111111"), QStringLiteral("#222222")}));
  EXPECT_TRUE(model.trailing.contains(QLatin1String("@media print { .title { color: black; } }")));

  // The selector is in lower case here, and text-align, which no theme covers, has to stay in its
  // place after the two colours.
  QString bracket = QStringLiteral("th { color: x; background-color: y; text-align: left; }\n");
  EXPECT_TRUE(theme.applyToBracketSheet(bracket));
  EXPECT_TRUE(bracket.contains(
      QLatin1String("\tcolor: #111111;\n\tbackground-color: #222222;\n\ttext-align: left;")));

  // Applying the same theme again changes nothing more.
  const QString once = report;
  // The result is true again although the text does not change: it reports that matching
  // declarations were found, not that their values differ.
  EXPECT_TRUE(theme.applyToReportSheet(report));
  EXPECT_EQ(report, once);
  // A sheet with nothing to recolour stays exactly as it was.
  QString untouched = QStringLiteral("body{margin:0}\n\n/* mine */\n");
  // Without a match the sheet is not even reformatted, so its compact rule and blank lines
  // survive.
  EXPECT_FALSE(theme.applyToReportSheet(untouched));
  EXPECT_EQ(untouched, QStringLiteral("body{margin:0}\n\n/* mine */\n"));
}

} // namespace
