/*
 * Checks the CSS sheet model from three sides: text in and out, edits by index or selector, and
 * the static colour helpers. The text tests load a sheet, save it, load that text into a second
 * engine and save again; the two saved texts have to match, because the first save lays the sheet
 * out anew and only its output is expected to be stable. The editing tests read the parallel
 * property and value lists of the rules in styles, or the saved text. Each test makes its own
 * engines, so no state passes between tests and their order does not matter.
 */
#include "reports/web/styles/CSSengine.h"

#include <gtest/gtest.h>

#include <random>

namespace {

// Reading a sheet and writing it back must lose nothing: each case names text that has to come
// back, and a second round trip must give the same text as the first.
struct RoundTrip {
  // Becomes the last part of the test's name, so it has to be unique in the table and hold only
  // letters, digits and underscores, as GoogleTest demands.
  const char *name;
  const char *sheet;
  // Counts only what ends up in styles. At-rules, stray text and an unclosed block are kept as
  // text: UnknownAtRules has three blocks but expects 1.
  int rules;
  QStringList written; // must appear in the written text
};

class RoundTripTest : public ::testing::TestWithParam<RoundTrip> {};

TEST_P(RoundTripTest, KeepsEveryPieceAndIsStable) {
  const RoundTrip &c = GetParam();
  CSSengine model;
  model.LoadStylesFromText(QString::fromUtf8(c.sheet));
  EXPECT_EQ(model.styles.size(), c.rules);
  const QString once = model.SaveStylesToString();
  for (const QString &piece : c.written)
    EXPECT_TRUE(once.contains(piece)) << qPrintable(piece) << "\nmissing from\n" << qPrintable(once);
  // A fresh engine, so that nothing the first one remembers beyond its saved text can help the
  // second pass.
  CSSengine again;
  again.LoadStylesFromText(once);
  EXPECT_EQ(again.SaveStylesToString(), once);
  // The list's contains compares whole entries, so this catches a closing brace read as a property
  // name of its own.
  for (const StyleClass &style : model.styles)
    EXPECT_FALSE(style.properties.contains(QStringLiteral("}"))) << c.name;
}

// The expected pieces are in the writer's layout, not the sheet's: a tab before each declaration,
// one space after the colon, the closing brace on its own line, and an empty comment above a rule
// that had none. Text may therefore move: in Comments the inline comment gets its own line below
// color, and bogus, which has no colon, is written after color: red. Runs of white space shrink to
// one space outside quotes only, so "0", a line break, two tabs and "10px" become "0 10px", while
// the two spaces in "Helvetica  Neue" stay.
const RoundTrip kRoundTrips[] = {
    {"UrlWithColons",
     "body {\n background: url(http://example.com/a.png) no-repeat;\n color: #fff;\n}\n",
     1,
     {QStringLiteral("\tbackground: url(http://example.com/a.png) no-repeat;"),
      QStringLiteral("\tcolor: #fff;")}},
    {"DataUrlWithSemicolon",
     ".a { background-image: url(\"data:image/png;base64,AAAA\"); }",
     1,
     {QStringLiteral("\tbackground-image: url(\"data:image/png;base64,AAAA\");")}},
    {"Comments",
     "/* Title bar */\n.title {\n  color: red; /* inline */\n}\n/* a */ /* b */ .x { y: z; }",
     2,
     {QStringLiteral("/* Title bar */\n.title {\n\tcolor: red;\n\t/* inline */\n}"),
      QStringLiteral("/* a */\n/* b */\n.x {")}},
    {"TrailingText",
     ".a { color: red; }\n/* end of sheet */\nstray",
     1,
     {QStringLiteral("}\n/* end of sheet */\nstray\n")}},
    {"Import",
     "@import url(\"other.css\");\n.a { color: red; }",
     1,
     {QStringLiteral("@import url(\"other.css\");\n/*  */\n.a {")}},
    {"UnknownAtRules",
     "@media print { .a { color: black; } }\n@font-face { font-family: X; src: url(x.woff); }\n.b { x: y; }",
     1,
     {QStringLiteral("@media print { .a { color: black; } }"),
      QStringLiteral("@font-face { font-family: X; src: url(x.woff); }"),
      QStringLiteral(".b {\n\tx: y;\n}")}},
    {"LineBreakInsideValue",
     ".a {\n\tmargin: 0\n\t\t10px;\n\tfont-family: \"Helvetica  Neue\",\n Arial;\n}",
     1,
     {QStringLiteral("\tmargin: 0 10px;"), QStringLiteral("\tfont-family: \"Helvetica  Neue\", Arial;")}},
    {"TextWithoutColonAndLastDeclarationWithoutSemicolon",
     ".a { bogus; color: red }",
     1,
     {QStringLiteral("\tcolor: red;\n\tbogus;\n}")}},
    {"BraceInsideQuotes",
     "a[title=\"{x}\"] { content: \"}\"; }",
     1,
     {QStringLiteral("a[title=\"{x}\"] {\n\tcontent: \"}\";")}},
    {"UnclosedBlockKeptAsText",
     ".a { color: red; }\n.b { color: blue;",
     1,
     {QStringLiteral(".b { color: blue;")}},
    {"EmptyAndNoBraces", "just text", 0, {QStringLiteral("just text")}},
};

INSTANTIATE_TEST_SUITE_P(Sheets, RoundTripTest, ::testing::ValuesIn(kRoundTrips),
                         [](const auto &info) { return std::string(info.param.name); });

// Sheets of any structure, built from whole tokens (quotes and brackets closed, since a sheet
// with a stray quote is kept but may be laid out anew at each save): reading never hangs or
// fails, and a written sheet reads back to the same text.
TEST(CSSengineTest, AnyStructureRoundTripsStably) {
  // The quoted strings, the url and the comment carry braces, semicolons and colons that must not
  // be taken for structure, while the same characters also occur as bare tokens that are.
  const QStringList tokens = {
      QStringLiteral("{"),       QStringLiteral("}"),     QStringLiteral(";"),
      QStringLiteral(":"),       QStringLiteral(" "),     QStringLiteral("\n"),
      QStringLiteral("\t"),      QStringLiteral("a"),     QStringLiteral(".b"),
      QStringLiteral("#f0f"),    QStringLiteral("@x"),    QStringLiteral("url(http://h/p;q)"),
      QStringLiteral("\"{;}\""), QStringLiteral("'a:b'"), QStringLiteral("/* c; } */"),
      QStringLiteral("/**/")};
  // The fixed seed gives the same sheets in every run. The standard fixes the output of mt19937
  // but not that of the library's distributions, so plain remainders are used below.
  std::mt19937 random(20260312);
  for (int n = 0; n < 20000; ++n) {
    QString text;
    // From 0 to 29 tokens, so the empty sheet is tried as well.
    const int length = int(random() % 30);
    for (int i = 0; i < length; ++i)
      text += tokens[int(random() % tokens.size())];
    CSSengine model;
    model.LoadStylesFromText(text);
    const QString once = model.SaveStylesToString();
    CSSengine again;
    again.LoadStylesFromText(once);
    // Stops at the first sheet that differs and prints it, since the loop would otherwise report a
    // broken parser thousands of times.
    ASSERT_EQ(again.SaveStylesToString().toStdString(), once.toStdString())
        << "input: " << text.toStdString();
  }
}

TEST(CSSengineTest, ReadsRulesIntoTheEditorsFields) {
  CSSengine model;
  model.LoadStylesFromText(QStringLiteral("/* heading\n  cells */\nTABLE.sortable  A.tableheadings\n{\n"
                                          "  COLOR : #FFF ;\n\tcolor: red;\n}\n.empty {}"));
  ASSERT_EQ(model.styles.size(), 2);
  const StyleClass &first = model.styles[0];
  // The line break and indent inside the comment fold into one space, and so do the two spaces in
  // the selector below.
  EXPECT_EQ(first.comment, QStringLiteral("heading cells"));
  EXPECT_EQ(first.name, QStringLiteral("TABLE.sortable A.tableheadings"));
  // Names keep their written case, and two that differ only in case stay separate entries, each
  // matched by position with its value in values.
  EXPECT_EQ(first.properties, QStringList({QStringLiteral("COLOR"), QStringLiteral("color")}));
  EXPECT_EQ(first.values, QStringList({QStringLiteral("#FFF"), QStringLiteral("red")}));
  EXPECT_TRUE(model.styles[1].properties.isEmpty());
  // Skips the five lines of the first rule: its comment, the selector, two declarations and the
  // closing brace. What is left is the empty rule with its final line break.
  EXPECT_EQ(model.SaveStylesToString().section(QLatin1Char('\n'), 5),
            QStringLiteral("/*  */\n.empty {\n}\n"));
  EXPECT_TRUE(CSSengine().SaveStylesToString().isEmpty());
}

TEST(CSSengineTest, EditsChangeOnlyWhatTheyName) {
  CSSengine model;
  model.LoadStylesFromText(
      QStringLiteral("@import url(\"a.css\");\n.a { color: red; margin: 0; }\n.b { x: y; }"));
  // An empty value does not remove the declaration; it is saved as "margin: ;".
  model.ChangePropertyValue(0, 1, QString());
  // The new property goes behind x, so deleting entry 0 next removes x and leaves the added one.
  model.AddProperty(1, QStringLiteral("[Prop Name]"), QStringLiteral("[Prop Value]"));
  model.DeleteProperty(1, 0);
  model.AddStyle(QStringLiteral("[Style Name]"));
  // Indexes that name nothing are ignored.
  model.ChangePropertyValue(0, 9, QStringLiteral("x"));
  model.DeleteProperty(7, 0);
  model.AddProperty(-1, QStringLiteral("p"), QStringLiteral("v"));
  // There are three rules by now, at 0 to 2, so 3 is the first index past the end.
  model.DeleteStyle(3);
  EXPECT_EQ(model.SaveStylesToString(),
            QStringLiteral("@import url(\"a.css\");\n/*  */\n.a {\n\tcolor: red;\n"
                           "\tmargin: ;\n}\n/*  */\n.b {\n\t[Prop Name]: [Prop Value];\n}\n"
                           "/*  */\n[Style Name] {\n}\n"));
  // Removing a rule keeps the text that stood in front of it.
  model.DeleteStyle(0);
  // Indexes shift after each removal: with .a gone, 1 is [Style Name] and 0 is .b. The empty
  // comments go with their rules, but the import stays.
  model.DeleteStyle(1);
  model.DeleteStyle(0);
  EXPECT_TRUE(model.styles.isEmpty());
  EXPECT_EQ(model.SaveStylesToString(), QStringLiteral("@import url(\"a.css\");\n"));
}

TEST(CSSengineTest, ReplaceStyleValueSetsTheLastEntryOfTheFirstRuleThatHasIt) {
  CSSengine model;
  model.LoadStylesFromText(
      QStringLiteral(".title { color: a; }\n.TITLE { background-color: b; color: c; color: d; }\n"
                     ".title, .date { color: e; }\n.title  { color: f; }"));
  // Selector and property match without regard to case. The first .title rule has no
  // background-color, so the search goes on to .TITLE.
  EXPECT_TRUE(model.ReplaceStyleValue(QStringLiteral(".Title"), QStringLiteral("BACKGROUND-COLOR"),
                                      QStringLiteral("1")));
  EXPECT_TRUE(
      model.ReplaceStyleValue(QStringLiteral(".title"), QStringLiteral("color"), QStringLiteral("2")));
  // The whole selector has to match: ".title, .date" is not found by .date, and its value e stays.
  EXPECT_FALSE(
      model.ReplaceStyleValue(QStringLiteral(".date"), QStringLiteral("color"), QStringLiteral("3")));
  // A property that no matching rule has is not added; the call only returns false.
  EXPECT_FALSE(
      model.ReplaceStyleValue(QStringLiteral(".title"), QStringLiteral("border"), QStringLiteral("4")));
  EXPECT_EQ(model.styles[0].values, QStringList({QStringLiteral("2")}));
  EXPECT_EQ(model.styles[1].values,
            QStringList({QStringLiteral("1"), QStringLiteral("c"), QStringLiteral("d")}));
  EXPECT_EQ(model.styles[2].values, QStringList({QStringLiteral("e")}));
  // Two rules with the same selector: the second takes a property only the second has.
  model.LoadStylesFromText(
      QStringLiteral(".t { color: a; } .t { color: b; color: c; background-color: x; }"));
  EXPECT_TRUE(
      model.ReplaceStyleValue(QStringLiteral(".t"), QStringLiteral("background-color"), QStringLiteral("y")));
  // Here the first .t rule has the property, so the search ends there and b and c in the second
  // stay as they were.
  EXPECT_TRUE(model.ReplaceStyleValue(QStringLiteral(".t"), QStringLiteral("color"), QStringLiteral("z")));
  EXPECT_EQ(model.styles[0].values, QStringList({QStringLiteral("z")}));
  EXPECT_EQ(model.styles[1].values,
            QStringList({QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("y")}));
}

TEST(CSSengineTest, ColourWordsAreFoundAndReplacedAlone) {
  struct Case {
    const char *value;
    const char *token;
    const char *replaced;
  };
  // Only the colour word is swapped and the text around it stays. A value without a # colour, such
  // as red, gives an empty token and is replaced whole.
  const Case cases[] = {
      {"#1f4e8c", "#1f4e8c", "#ff8000"},
      {"1px solid #9aa5b1", "#9aa5b1", "1px solid #ff8000"},
      {"#FFF !important", "#FFF", "#ff8000 !important"},
      {"url(http://x/a.png) #abc no-repeat", "#abc", "url(http://x/a.png) #ff8000 no-repeat"},
      {"red", "", "#ff8000"},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(CSSengine::ColorToken(QLatin1String(c.value)), QLatin1String(c.token)) << c.value;
    EXPECT_EQ(
        CSSengine::ReplaceColorToken(QLatin1String(c.value), CSSengine::ColorToHtmlHex(QColor(255, 128, 0))),
        QLatin1String(c.replaced))
        << c.value;
    // An empty token starts with the terminating zero, so type 0 is expected for it and 1 for a
    // value with a # colour.
    EXPECT_EQ(CSSengine::ValueType(QLatin1String(c.value)), *c.token ? 1 : 0) << c.value;
  }
}

TEST(CSSengineTest, HexTextAndColoursConvertBothWays) {
  // The first character need not be #, as X1F4E8C shows, and three digits are doubled, so #abc is
  // aa, bb, cc. Unreadable digits give black, a valid colour that does not compare equal to a
  // default QColor.
  const std::pair<const char *, QColor> cases[] = {
      {"#FFFFFF", QColor(255, 255, 255)},    {"#000000", QColor(0, 0, 0)},
      {"#1f4e8c", QColor(0x1f, 0x4e, 0x8c)}, {"X1F4E8C", QColor(0x1f, 0x4e, 0x8c)},
      {"#abc", QColor(0xaa, 0xbb, 0xcc)},    {"#zz", QColor(0, 0, 0)},
  };
  for (const auto &[text, colour] : cases)
    EXPECT_EQ(CSSengine::HtmlHexToColor(QLatin1String(text)), colour) << text;
  EXPECT_EQ(CSSengine::ColorToHtmlHex(QColor(0x1f, 0x4e, 0x8c)), QStringLiteral("#1f4e8c"));
  // Each channel is padded to two digits, so zero is written as 00.
  EXPECT_EQ(CSSengine::ColorToHtmlHex(QColor(0, 0, 0)), QStringLiteral("#000000"));
}

} // namespace
