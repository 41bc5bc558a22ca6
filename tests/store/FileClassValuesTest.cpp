// Typed values: defaults, stored text forms, reading rules and locale independence.
#include "base/AppFolders.h"
#include "base/NumberText.h"
#include "model/FileClass.h"

#include <QDir>
#include <QLocale>
#include <QStandardPaths>
#include <QTimeZone>

#include <clocale>
#include <gtest/gtest.h>
#include <locale>
#include <sstream>

namespace {

FileClass storeWith(const QString &key, const QString &storedValue) {
  FileClass fc;
  fc.SetString(key, storedValue);
  return fc;
}

} // namespace

struct NumberCase {
  const char *text;
  double value;
};

class NumberTextReading : public ::testing::TestWithParam<NumberCase> {};

TEST_P(NumberTextReading, TakesTheLeadingNumber) {
  EXPECT_DOUBLE_EQ(NumberText::Parse(QString::fromLatin1(GetParam().text)), GetParam().value);
}

INSTANTIATE_TEST_SUITE_P(
    Store, NumberTextReading,
    ::testing::Values(NumberCase{"", 0}, NumberCase{"abc", 0}, NumberCase{"12abc", 12}, NumberCase{"-7", -7},
                      NumberCase{"+3.5", 3.5}, NumberCase{"0.25", 0.25}, NumberCase{".5", 0.5},
                      NumberCase{"5.", 5}, NumberCase{"1e3", 1000}, NumberCase{"2.5E-1x", 0.25},
                      NumberCase{"7e", 7}, NumberCase{"7e+", 7}, NumberCase{"3,5", 3}, NumberCase{" 4", 0},
                      NumberCase{"-", 0}, NumberCase{".", 0}, NumberCase{"1e400", HUGE_VAL},
                      NumberCase{"1e-400", 0},
                      // Out of range either way, whatever the letter case
                      // and wherever the first significant digit stands.
                      NumberCase{"1E400", HUGE_VAL}, NumberCase{"1E-400", 0}, NumberCase{"-1E-400", 0},
                      NumberCase{"1000E-330", 0}, NumberCase{"0.00001e312", 1e307},
                      NumberCase{"0.001e-330x", 0}, NumberCase{"12345678901234567890e-350", 0},
                      NumberCase{"1e-99999999999999999999", 0},
                      NumberCase{"1E99999999999999999999", HUGE_VAL}));

TEST(NumberTextReading, IntegersTruncateAndClamp) {
  EXPECT_EQ(NumberText::ParseInt(u"12.9"), 12);
  EXPECT_EQ(NumberText::ParseInt(u"-12.9"), -12);
  EXPECT_EQ(NumberText::ParseInt(u"99999999999"), INT_MAX);
  EXPECT_EQ(NumberText::ParseInt(u"-99999999999"), INT_MIN);
  EXPECT_EQ(NumberText::ParseInt(u"1E-400"), 0);
  EXPECT_EQ(storeWith("Tiny", "1E-400").GetInteger("Tiny", 5), 0);
}

struct IntegerCase {
  const char *text;
  int value;
};

class IntegerReading : public ::testing::TestWithParam<IntegerCase> {};

// Whole numbers have a short path of their own; its edges read as the general scan does.
TEST_P(IntegerReading, ReadsLikeTheLeadingNumber) {
  EXPECT_EQ(NumberText::ParseInt(QString::fromLatin1(GetParam().text)), GetParam().value);
}

INSTANTIATE_TEST_SUITE_P(
    Store, IntegerReading,
    ::testing::Values(IntegerCase{"0", 0}, IntegerCase{"-0", 0}, IntegerCase{"+7", 7},
                      IntegerCase{"0012", 12}, IntegerCase{"123456789", 123456789},
                      IntegerCase{"-123456789", -123456789}, IntegerCase{"1234567890", 1234567890},
                      IntegerCase{"2147483647", INT_MAX}, IntegerCase{"2147483648", INT_MAX},
                      IntegerCase{"-2147483648", INT_MIN}, IntegerCase{"12e3", 12000}, IntegerCase{"7e", 7},
                      IntegerCase{"5.", 5}, IntegerCase{"5.9x", 5}, IntegerCase{"12abc", 12},
                      IntegerCase{"12\x1f" "3", 12}, IntegerCase{"-", 0}, IntegerCase{"+", 0},
                      IntegerCase{"", 0}, IntegerCase{"x1", 0}));

TEST(NumberTextReading, WholeTextNumbers) {
  for (const char *text : {"4", "-12", "+3.5", ".5", "1e3", "1E400"})
    EXPECT_TRUE(NumberText::IsNumber(QString::fromLatin1(text))) << text;
  for (const char *text : {"", "--", "4 ", " 4", "4th", "n/c", "1e", "."})
    EXPECT_FALSE(NumberText::IsNumber(QString::fromLatin1(text))) << text;
}

TEST(TypedValues, MissingKeyGivesDefaultButEmptyOrBadTextGivesZero) {
  FileClass fc;
  fc.SetString("Empty", "");
  fc.SetString("Letters", "abc");
  EXPECT_EQ(fc.GetInteger("Missing", 5), 5);
  EXPECT_EQ(fc.GetInteger("Empty", 5), 0);
  EXPECT_EQ(fc.GetInteger("Letters", 5), 0);
  EXPECT_DOUBLE_EQ(fc.GetDouble("Missing", 0.5), 0.5);
  EXPECT_DOUBLE_EQ(fc.GetDouble("Empty", 0.5), 0);
  EXPECT_FLOAT_EQ(fc.GetSingle("Missing", 1.25f), 1.25f);
  EXPECT_FLOAT_EQ(fc.GetSingle("Letters", 1.25f), 0);
  EXPECT_TRUE(fc.GetBoolean("Missing", true));
  EXPECT_FALSE(fc.GetBoolean("Empty", true));
  EXPECT_EQ(fc.GetString("Empty", "default"), QString());
  EXPECT_EQ(fc.GetColor("Empty", Qt::white), QColor(0, 0, 0));
}

struct BoolCase {
  const char *text;
  bool value;
};

class BooleanReading : public ::testing::TestWithParam<BoolCase> {};

TEST_P(BooleanReading, TrueOnlyForTrueInAnyCase) {
  EXPECT_EQ(storeWith("B", GetParam().text).GetBoolean("B", !GetParam().value), GetParam().value);
}

INSTANTIATE_TEST_SUITE_P(Store, BooleanReading,
                         ::testing::Values(BoolCase{"True", true}, BoolCase{"true", true},
                                           BoolCase{"TRUE", true}, BoolCase{"tRuE", true},
                                           BoolCase{"False", false}, BoolCase{"1", false},
                                           BoolCase{"yes", false}, BoolCase{"true ", false},
                                           BoolCase{"", false}));

TEST(TypedValues, SettersWriteTheDocumentedTextForms) {
  FileClass fc;
  fc.SetBoolean("B", true);
  fc.SetBoolean("F", false);
  fc.SetInteger("I", -1);
  fc.SetDouble("D", 0.5);
  fc.SetDouble("Whole", 50.0);
  fc.SetSingle("S", 0.1f);
  fc.SetColor("C", QColor(233, 233, 233));
  EXPECT_EQ(fc.StoredValue("B"), "True");
  EXPECT_EQ(fc.StoredValue("F"), "False");
  EXPECT_EQ(fc.StoredValue("I"), "-1");
  EXPECT_EQ(fc.StoredValue("D"), "0.5");
  EXPECT_EQ(fc.StoredValue("Whole"), "50");
  EXPECT_EQ(fc.StoredValue("S"), "0.1");
  EXPECT_EQ(fc.StoredValue("C"), "233,233,233");
}

TEST(TypedValues, DoublesAndSinglesRoundTripExactly) {
  FileClass fc;
  for (double d : {0.1, 1.0 / 3.0, -2.5e-300, 6.02214076e23, 123456789.125, -0.0}) {
    fc.SetDouble("D", d);
    EXPECT_EQ(fc.GetDouble("D", 99), d) << fc.StoredValue("D").toStdString();
  }
  for (float f : {0.1f, 1.0f / 3.0f, 3.4e38f, -1e-30f}) {
    fc.SetSingle("S", f);
    EXPECT_EQ(fc.GetSingle("S", 99), f);
  }
}

struct ColorCase {
  const char *text;
  QColor color;
};

class ColorReading : public ::testing::TestWithParam<ColorCase> {};

TEST_P(ColorReading, ThreeCommaFields) {
  EXPECT_EQ(storeWith("C", GetParam().text).GetColor("C", Qt::white), GetParam().color);
}

INSTANTIATE_TEST_SUITE_P(
    Store, ColorReading,
    ::testing::Values(ColorCase{"10,20,30", QColor(10, 20, 30)}, ColorCase{"10,20", QColor(10, 20, 0)},
                      ColorCase{"255", QColor(255, 0, 0)}, ColorCase{"1,2,3,4", QColor(1, 2, 3)},
                      ColorCase{"x,20,y", QColor(0, 20, 0)}, ColorCase{"300,-5,7", QColor(255, 0, 7)}));

TEST(TypedValues, MissingColorGivesDefault) {
  FileClass fc;
  EXPECT_EQ(fc.GetColor("Background Appearance Color", QColor(233, 233, 233)), QColor(233, 233, 233));
}

TEST(TypedValues, DatesKeepTheirTotalSeconds) {
  FileClass fc;
  const QDateTime when(QDate(2015, 3, 19), QTime(12, 30, 15, 250), QTimeZone::utc());
  fc.SetDate("When", when);
  QDateTime back = QDateTime::currentDateTime();
  fc.GetDate("When", back);
  EXPECT_EQ(back.toMSecsSinceEpoch(), when.toMSecsSinceEpoch());
  EXPECT_DOUBLE_EQ(fc.GetDouble("When", 0), FileClass::DateToTotalSeconds(when));
  // The epoch is 1904-01-01 UTC.
  EXPECT_DOUBLE_EQ(FileClass::DateToTotalSeconds(QDateTime(QDate(1904, 1, 2), QTime(0, 0), QTimeZone::utc())),
                   86400.0);
  // A missing key leaves the date as it was.
  QDateTime same = when;
  fc.GetDate("Missing", same);
  EXPECT_EQ(same.toMSecsSinceEpoch(), when.toMSecsSinceEpoch());
}

TEST(TypedValues, FolderItems) {
  FileClass fc;
  // Documents where the home has one, else the home folder itself.
  const QString documents = AppFolders::documentsFolder();
  EXPECT_EQ(fc.GetFolderItem("Missing", {}, false), documents);
  EXPECT_EQ(fc.GetFolderItem("Missing", {}, true), QString());
  EXPECT_EQ(fc.GetFolderItem("Missing", "/srv/web", false), "/srv/web");
  EXPECT_EQ(fc.GetFolderItemNil("Missing", {}), QString());
  EXPECT_EQ(fc.GetFolderItemNil("Missing", "/srv/web"), "/srv/web");

  fc.SetFolderItem("Web Site Folder", QDir::tempPath());
  EXPECT_EQ(fc.GetFolderItem("Web Site Folder", {}, true), QDir::tempPath());
  EXPECT_EQ(fc.GetFolderItem("Web Site Folder", {}, false), QDir::tempPath());
  // A path need not exist to be an item.
  fc.SetFolderItem("Last File Opened 2015", "/no/such/pool.kvl");
  EXPECT_EQ(fc.GetFolderItemNil("Last File Opened 2015", {}), "/no/such/pool.kvl");
  // A text that is no absolute path names nothing.
  fc.SetString("Relative", "pool.kvl");
  EXPECT_EQ(fc.GetFolderItem("Relative", "/srv/web", false), "/srv/web");
  EXPECT_EQ(fc.GetFolderItemNil("Relative", "/srv/web"), QString());
  // None removes the key.
  fc.SetFolderItem("Web Site Folder", {});
  EXPECT_FALSE(fc.HasKey("Web Site Folder"));
}

struct WindowCase {
  const char *name;
  const char *stored; // nullptr: key absent
  QRect expected;
};

class WindowBounds : public ::testing::TestWithParam<WindowCase> {};

// Available area: left 0, top 25, 1600 wide, 1175 high.
TEST_P(WindowBounds, AppliedOnlyWhenOnTheMainScreen) {
  const WindowCase &c = GetParam();
  FileClass fc;
  if (c.stored)
    fc.SetString("Bracket_Window", c.stored);
  QRect bounds(50, 60, 800, 600);
  fc.GetWindow("Bracket_Window", bounds, QRect(0, 25, 1600, 1175));
  EXPECT_EQ(bounds, c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Store, WindowBounds,
    ::testing::Values(WindowCase{"missing", nullptr, QRect(50, 60, 800, 600)},
                      WindowCase{"applied", "120,80,900,640", QRect(120, 80, 900, 640)},
                      WindowCase{"topMinus10", "10,-10,900,640", QRect(10, -10, 900, 640)},
                      WindowCase{"topMinus11", "10,-11,900,640", QRect(50, 60, 800, 600)},
                      WindowCase{"leftMinus100", "-100,10,900,640", QRect(-100, 10, 900, 640)},
                      WindowCase{"leftMinus101", "-101,10,900,640", QRect(50, 60, 800, 600)},
                      WindowCase{"leftAtWidth", "1600,10,900,640", QRect(1600, 10, 900, 640)},
                      WindowCase{"leftBeyondWidth", "1601,10,900,640", QRect(50, 60, 800, 600)},
                      WindowCase{"topBeyondHeight", "10,1176,900,640", QRect(50, 60, 800, 600)},
                      // Empty or partial values move the window but never shrink it to nothing.
                      WindowCase{"empty", "", QRect(0, 0, 800, 600)},
                      WindowCase{"partial", "30,40", QRect(30, 40, 800, 600)},
                      WindowCase{"zeroSize", "30,40,0,0", QRect(30, 40, 800, 600)},
                      WindowCase{"hugeSize", "30,40,2147483647,2147483647",
                                 QRect(30, 40, 16777215, 16777215)}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(TypedValues, SetWindowStoresBoundsAndNoneRemovesThem) {
  FileClass fc;
  fc.SetWindow("Bracket_Window", QRect(120, 80, 900, 640));
  EXPECT_EQ(fc.StoredValue("Bracket_Window"), "120,80,900,640");
  fc.SetWindow("Bracket_Window", std::nullopt);
  EXPECT_FALSE(fc.HasKey("Bracket_Window"));
  QRect bounds(5, 5, 300, 200);
  EXPECT_FALSE(fc.GetWindow("Bracket_Window", bounds));
  EXPECT_EQ(bounds, QRect(5, 5, 300, 200));
  // Without a screen (a headless run) stored bounds are taken as they are.
  fc.SetWindow("Bracket_Window", QRect(40, 30, 640, 480));
  EXPECT_TRUE(fc.GetWindow("Bracket_Window", bounds));
  EXPECT_EQ(bounds, QRect(40, 30, 640, 480));
}

// A decimal comma and a point for thousands, for the C++ library's own number formatting,
// whether or not the machine has a comma-decimal locale installed.
struct CommaPunct : std::numpunct<char> {
  char do_decimal_point() const override { return ','; }
  char do_thousands_sep() const override { return '.'; }
  std::string do_grouping() const override { return "\3"; }
};

// Numbers are written and read with a point whatever the user's locale.
class CommaDecimalLocale : public ::testing::Test {
protected:
  void SetUp() override {
    previous_ = QLocale();
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const char *old = std::setlocale(LC_ALL, nullptr);
    oldC_ = old ? old : "C";
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8"))
      std::setlocale(LC_NUMERIC, "de_DE");
    oldCpp_ = std::locale::global(std::locale(std::locale::classic(), new CommaPunct));
  }
  void TearDown() override {
    std::locale::global(oldCpp_);
    QLocale::setDefault(previous_);
    std::setlocale(LC_ALL, oldC_.c_str());
  }
  QLocale previous_;
  std::string oldC_;
  std::locale oldCpp_;
};

TEST_F(CommaDecimalLocale, NumbersUseAPointBothWays) {
  std::ostringstream local;
  local << 0.75;
  ASSERT_EQ(local.str(), "0,75"); // the comma locale is in force
  FileClass fc;
  fc.SetDouble("Print Header Margin", 0.75);
  fc.SetSingle("S", 2.5f);
  fc.SetArrayDouble("Payout Percentages", {50.5, 20, 15.25});
  EXPECT_EQ(fc.StoredValue("Print Header Margin"), "0.75");
  EXPECT_EQ(fc.StoredValue("S"), "2.5");
  EXPECT_EQ(fc.StoredValue("Payout Percentages(0)"), "50.5");
  FileClass back(fc.WriteDataString(), false);
  EXPECT_DOUBLE_EQ(back.GetDouble("Print Header Margin", 0), 0.75);
  EXPECT_FLOAT_EQ(back.GetSingle("S", 0), 2.5f);
  EXPECT_DOUBLE_EQ(storeWith("X", "1,5").GetDouble("X", 9), 1.0);
  EXPECT_DOUBLE_EQ(back.GetDouble("Missing", 0.5), 0.5);
}
