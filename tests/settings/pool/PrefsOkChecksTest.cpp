// OK refuses a payout places count, a web rows count or a web extension that would be stored
// as something unusable, and keeps the window open with nothing stored.
#include "PrefsPagesFixture.h"

#include "model/PoolSettings.h"
#include "settings/pool/PayoutLB.h"
#include "settings/pool/PayoutsPage.h"
#include "settings/pool/ReportsPage.h"
#include "settings/pool/ccPrefs.h"
#include "ui/controls/buttons/SmallControls.h"

#include <QComboBox>
#include <QStackedWidget>

namespace {

const char *const kPlacesBlank = "Payout Places can not be blank or zero.";
const char *const kPlacesWhole = "Payout Places must be a whole number from 1 to 1000.";
const char *const kPlacesTooMany = "Payout Places can not be more than 1000.";
const char *const kRows = "Rows Per Page for Web Reports must be 1 or more.";
const char *const kExtension =
    "Web Reports Extension must be a dot followed by letters or digits, such as .htm or .html.";

struct OkCase {
  const char *name;
  const char *places; // typed, editing not ended
  const char *rows;
  const char *extension;
  const char *notice; // null: OK saves
  const char *placesAfter;
  int listRows; // rows of the payout list after OK
  int page;     // page shown after a refusal
  const char *firstShare = "50";
};

// The window opens on the Teams page (page 0); the pool holds five shares. A count of no
// places, once entered, empties the list; OK then puts one place back.
const OkCase kCases[] = {
    {"PlacesEmpty", "", "1000", ".htm", kPlacesBlank, "1", 1, 0},
    {"PlacesZero", "0", "1000", ".htm", kPlacesBlank, "1", 1, 0, ""},
    {"PlacesLetters", "abc", "1000", ".htm", kPlacesBlank, "1", 1, 0, ""},
    {"PlacesHalf", "0.5", "1000", ".htm", kPlacesWhole, "1", 1, 0, ""},
    {"PlacesNegative", "-1", "1000", ".htm", kPlacesWhole, "1", 1, 0, ""},
    {"PlacesFraction", "2.5", "1000", ".htm", kPlacesWhole, "2", 2, 0},
    {"PlacesTooMany", "1001", "1000", ".htm", kPlacesTooMany, "1000", 1000, 0},
    {"PlacesTrailingLetters", "3abc", "1000", ".htm", nullptr, "3abc", 3, -1},
    {"PlacesTwelve", "12", "1000", ".htm", nullptr, "12", 12, -1},
    {"RowsZero", "5", "0", ".htm", kRows, "5", 5, 5},
    {"RowsEmpty", "5", "", ".htm", kRows, "5", 5, 5},
    {"RowsHalf", "5", "0.5", ".htm", kRows, "5", 5, 5},
    {"RowsOne", "5", "1", ".htm", nullptr, "5", 5, -1},
    {"ExtensionParent", "5", "25", "../x", kExtension, "5", 5, 5},
    {"ExtensionPath", "5", "25", ".htm/../../x", kExtension, "5", 5, 5},
    {"ExtensionNoDot", "5", "25", "htm", kExtension, "5", 5, 5},
    {"ExtensionBlank", "5", "25", ".h tm", kExtension, "5", 5, 5},
    {"ExtensionEmpty", "5", "25", "", kExtension, "5", 5, 5},
    {"ExtensionPhp", "5", "25", ".php", nullptr, "5", 5, -1},
    {"ExtensionHtml", "5", "25", ".html", nullptr, "5", 5, -1},
};

void PrintTo(const OkCase &c, std::ostream *os) {
  *os << c.name;
}

class PrefsOkChecksTest : public PrefsPagesFixture, public ::testing::WithParamInterface<OkCase> {};

TEST_P(PrefsOkChecksTest, RefusesWhatWouldBeStoredUnusable) {
  const OkCase &c = GetParam();
  const QString before = storeText();
  wPrefsWin prefs(doc(), window);
  PayoutsPage &payouts = *prefs.cclPrefs()->payoutsPage();
  ReportsPage &reports = *prefs.cclPrefs()->reportsPage();
  payouts.efPayoutPlaces()->setText(QLatin1String(c.places));
  reports.efWebTableRows()->setText(QLatin1String(c.rows));
  reports.cBoxWebReportExtension()->setCurrentText(QLatin1String(c.extension));
  prefs.bOK_Action();

  EXPECT_EQ(prefs.saved(), c.notice == nullptr);
  EXPECT_EQ(payouts.efPayoutPlaces()->text(), QLatin1String(c.placesAfter));
  EXPECT_EQ(payouts.lbPayoutPct()->ListCount(), c.listRows);
  // The share of first place stays unless the field emptied the list before OK.
  EXPECT_EQ(payouts.lbPayoutPct()->Cell(0, 1), QLatin1String(c.firstShare));
  if (c.notice) {
    ASSERT_EQ(feedback.questions.size(), 1);
    EXPECT_EQ(feedback.questions[0].message, QLatin1String(c.notice));
    EXPECT_EQ(prefs.cclPrefs()->ppPrefs()->currentIndex(), c.page);
    prefs.bCancel_Action();
    EXPECT_EQ(storeText(), before);
    return;
  }
  EXPECT_TRUE(feedback.questions.isEmpty()) << feedback.questions.value(0).message.toStdString();
  // As the pool reads them: a value left as the pool had it is not written again.
  EXPECT_EQ(PoolSettings::kPayoutPlaces.get(store()), c.listRows);
  EXPECT_EQ(PoolSettings::kWebTableRowsCount.get(store()), QString::fromLatin1(c.rows).toInt());
  EXPECT_EQ(PoolSettings::kWebReportsExtension.get(store()), QLatin1String(c.extension));
}

INSTANTIATE_TEST_SUITE_P(Matrix, PrefsOkChecksTest, ::testing::ValuesIn(kCases),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
