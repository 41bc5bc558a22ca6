// The keys of the Payouts and Reports pages: what an empty pool shows, what a stored value
// shows, what OK writes back with and without an edit, and that Cancel writes nothing.
#include "PrefsPagesFixture.h"

#include "settings/pool/PayoutLB.h"
#include "settings/pool/ccPrefs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

namespace {

// One row of the test matrix. A row passes through the test in three stages: with the key removed
// the control must show `fallback`; with `stored` in the pool it must show `storedShown` and OK
// must leave `kept`; after `edit` OK must leave `written`.
struct KeyCase {
  const char *key;
  const char *control;  // objectName; "lbPayoutPct:1" is the share of the second place
  const char *fallback; // shown when the pool lacks the key
  const char *stored;
  // Check boxes are compared as the words "true" and "false", so this can differ in case, or even
  // in sense, from the stored text.
  const char *storedShown;
  const char *kept; // the key after OK without an edit: as stored, whatever form it has
  // For a check box this must differ from `storedShown`, or no click happens and the key keeps its
  // old text.
  const char *edit; // what the user puts into the control
  const char *written;
};

// Stored booleans come in several spellings to prove that an untouched value is not rewritten:
// "TRUE" for the movement key survives OK as "TRUE" and becomes "False" only after a click. The
// box cbPromptPossibles is the inverse of its key, so a stored "True" shows it unchecked and
// checking it writes "False".
const KeyCase kKeys[] = {
    {"Web Pool Title", "efPoolTitle", "Kestrova Madness 2015", "Office Pool", "Office Pool", "Office Pool",
     "Final <Four> & \"Friends\"", "Final <Four> & \"Friends\""},
    {"Web Display Pool Title", "cbDisplayTitle", "false", "True", "true", "True", "false", "False"},
    {"Web Display Team Records", "cbTeamRecords", "true", "False", "false", "False", "true", "True"},
    {"Web Bkt Correct & Incorrect", "cbWebScores", "true", "false", "false", "false", "true", "True"},
    {"Show Movement on Standings", "cbMovement", "false", "TRUE", "true", "TRUE", "false", "False"},
    {"Include Key on Reports", "cbShowResults", "true", "False", "false", "False", "true", "True"},
    {"Include Upsets In Total Score", "cbIncludeUpsetsInTotal", "true", "False", "false", "False", "true",
     "True"},
    {"Include Upsets In Round Scores", "cbIncludeUpsetsInScores", "true", "False", "false", "False", "true",
     "True"},
    {"Show Eliminated on Standings", "cbTeamsEliminated", "true", "False", "false", "False", "true", "True"},
    {"Dont Ask for Possible Outcomes", "cbPromptPossibles", "true", "True", "false", "True", "true", "False"},
    {"Use Horizontal Brackets", "cbBracketHorizontal", "false", "True", "true", "True", "false", "False"},
    {"Include Dont Counts In Pct", "cbInclDontCountsinPct", "true", "False", "false", "False", "true",
     "True"},
    {"Include Bogus Entries", "cbIncludeBogusEntires", "false", "True", "true", "True", "false", "False"},
    {"Show Created Files in Finder", "cbShowFiles", "true", "False", "false", "False", "true", "True"},
    {"Create XML Files", "cbCreateXMLFiles", "false", "True", "true", "True", "false", "False"},
    {"Web Table Rows Count", "efWebTableRows", "1000", "40", "40", "40", "25", "25"},
    {"Web Reports Extension", "cBoxWebReportExtension", ".htm", ".php", ".php", ".php", ".html", ".html"},
    {"Scoring Number Format", "cBoxScoreFormat", "0", "#0.0", "#0.0", "#0.0", "0.00", "0.00"},
    {"Use Javascript Brackets", "cbBracketType", "true", "False", "false", "False", "true", "True"},
    {"Include Email Link on Brackets", "cbIncludeEmalLink", "false", "True", "true", "True", "false",
     "False"},
    {"Include Info0 on Brackets", "cbIncludeInfo_0", "false", "True", "true", "True", "false", "False"},
    {"Include Info4 on Brackets", "cbIncludeInfo_4", "false", "True", "true", "True", "false", "False"},
    {"Web Display Date", "cbDisplayDate", "true", "False", "false", "False", "true", "True"},
    {"Web Display Time", "cbDisplayTime", "true", "False", "false", "False", "true", "True"},
    {"Final Four Compact Format", "cbCompactView", "true", "False", "false", "False", "true", "True"},
    {"BracketLink Opens in new Window", "cbBracketLinks", "false", "True", "true", "True", "false", "False"},
    {"BracketLink Window Popup Dimensions", "efBktWinPopupWidth", "1000", "800,600", "800", "800,600", "640",
     "640,600"},
    // Without a comma the number is the width; the height stays empty and is saved so once
    // edited.
    {"BracketLink Window Popup Dimensions", "efBktWinPopupHeight", "750", "900", "", "900", "480", "900,480"},
    {"Entry Fee", "efEntryFee", "$10", "\u20ac5", "\u20ac5", "\u20ac5", "", ""},
    {"QuikPik Entry Fee", "efQuikPikFee", "$1", "2 dollars", "2 dollars", "2 dollars", "$3", "$3"},
    // The number of shares wins over the stored places on the page; the pool keeps what it
    // holds until the places are edited.
    {"Payout Places", "efPayoutPlaces", "5", "3", "5", "3", "7", "7"},
    {"Payout Percentages(1)", "lbPayoutPct:1", "20", "25", "25", "25", "30.5", "30.5"},
};

// GoogleTest finds this by argument type, so it has to stay in the namespace of KeyCase; failures
// then name the key and control.
void PrintTo(const KeyCase &c, std::ostream *os) {
  *os << c.key << " / " << c.control;
}

class PrefsKeysTest : public PrefsPagesFixture, public ::testing::WithParamInterface<KeyCase> {
protected:
  QString key() const { return QString::fromUtf8(GetParam().key); }

  // Removes the key; an array element takes its whole array with it.
  void clearKey() {
    const QString k = key();
    // A plain key has no parenthesis and gives -1; "Payout Percentages(1)" gives 18, and the text
    // before it is the array's name.
    const qsizetype open = k.indexOf(u'(');
    if (open < 0) {
      store().DeletePref(k);
      return;
    }
    const QString array = k.left(open);
    // The element count goes along with elements 0 to 9. Removing just the one element would leave
    // the rest of the array in the pool, and the page would not be showing its fallback.
    store().DeletePref(array + QStringLiteral(" NElements"));
    for (int i = 0; i < 10; ++i)
      store().DeletePref(array + QStringLiteral("(%1)").arg(i));
  }

  // Turns the state of whichever control is named into text, so that a single comparison serves
  // all rows.
  static QString shown(wPrefsWin &prefs, const QString &control) {
    if (control.startsWith(QLatin1String("lbPayoutPct:"))) {
      auto *list = prefs.findChild<PayoutLB *>(QStringLiteral("lbPayoutPct"));
      // The number after the colon is a zero-based row, so "lbPayoutPct:1" reads row 1, the second
      // place; column 1 holds the share.
      return list->Cell(control.section(u':', 1).toInt(), 1);
    }
    QWidget *w = prefs.findChild<QWidget *>(control);
    if (auto *box = qobject_cast<QCheckBox *>(w))
      return box->isChecked() ? QStringLiteral("true") : QStringLiteral("false");
    if (auto *line = qobject_cast<QLineEdit *>(w))
      return line->text();
    if (auto *combo = qobject_cast<QComboBox *>(w))
      return combo->currentText();
    // The empty text returned below could match a row that expects an empty field, so a missing
    // control is recorded as a failure here.
    ADD_FAILURE() << "no control " << control.toStdString();
    return {};
  }

  // The user's edit, as the control's own signals carry it.
  static void edit(wPrefsWin &prefs, const QString &control, const QString &value) {
    if (control.startsWith(QLatin1String("lbPayoutPct:"))) {
      auto *list = prefs.findChild<PayoutLB *>(QStringLiteral("lbPayoutPct"));
      list->setCell(control.section(u':', 1).toInt(), 1, value);
      return;
    }
    QWidget *w = prefs.findChild<QWidget *>(control);
    if (auto *box = qobject_cast<QCheckBox *>(w)) {
      // click() sends the signals of a real click, which setChecked() would not do in full. It
      // does nothing on a disabled box, so a box that depends on another needs that other one
      // switched on.
      if (box->isChecked() != (value == QLatin1String("true")))
        box->click();
    } else if (auto *line = qobject_cast<QLineEdit *>(w)) {
      line->setText(value);
      // setText() does not send editingFinished by itself; Enter or leaving the field would, so it
      // is sent by hand.
      emit line->editingFinished();
    } else if (auto *combo = qobject_cast<QComboBox *>(w)) {
      combo->setCurrentText(value);
    }
  }
};

TEST_P(PrefsKeysTest, RoundTripsThroughThePage) {
  const KeyCase &c = GetParam();
  const QString control = QString::fromUtf8(c.control);

  clearKey();
  // Taken after the key is gone, so a default written merely by opening the window would show up
  // as a difference.
  QString before = storeText();
  {
    // Each stage builds its own window in its own block: the values come from the pool as it
    // stands then, and the window is gone before the next stage.
    wPrefsWin prefs(doc(), window);
    EXPECT_EQ(shown(prefs, control), QString::fromUtf8(c.fallback)) << "shown without the key";
    prefs.bCancel_Action();
  }
  EXPECT_EQ(storeText(), before) << "Cancel wrote into the pool";

  // clearKey() removed the whole array, so five shares are put back first; the line after then
  // replaces the one under test, 20 becoming 25. In the reverse order the array would overwrite
  // it.
  if (const qsizetype open = key().indexOf(u'('); open > 0)
    store().SetArrayDouble(key().left(open), {50, 20, 15, 10, 5});
  store().SetString(key(), QString::fromUtf8(c.stored));
  {
    wPrefsWin prefs(doc(), window);
    EXPECT_EQ(shown(prefs, control), QString::fromUtf8(c.storedShown)) << "shown from the stored value";
    prefs.bOK_Action();
    // `kept` equals `stored` in the table, so a refused OK would pass the next check unnoticed
    // without this.
    ASSERT_TRUE(prefs.saved());
  }
  EXPECT_EQ(store().GetString(key(), QStringLiteral("<none>")), QString::fromUtf8(c.kept))
      << "OK without an edit";

  // A fresh snapshot, because the pool has changed since the first one.
  before = storeText();
  {
    wPrefsWin prefs(doc(), window);
    edit(prefs, control, QString::fromUtf8(c.edit));
    prefs.bCancel_Action();
  }
  EXPECT_EQ(storeText(), before) << "Cancel after an edit wrote into the pool";
  {
    wPrefsWin prefs(doc(), window);
    // The cancelled edit is gone with its window, so it is made again. The popup keys hold two
    // numbers in one value: a new width of 640 over "800,600" must give "640,600", leaving the
    // height alone.
    edit(prefs, control, QString::fromUtf8(c.edit));
    prefs.bOK_Action();
    ASSERT_TRUE(prefs.saved());
  }
  EXPECT_EQ(store().GetString(key(), QStringLiteral("<none>")), QString::fromUtf8(c.written))
      << "OK after an edit";
}

// The row's index keeps the test names unique even if a control appears twice.
INSTANTIATE_TEST_SUITE_P(PayoutsAndReports, PrefsKeysTest, ::testing::ValuesIn(kKeys), [](const auto &info) {
  std::string name = std::string(info.param.control) + "_" + std::to_string(info.index);
  // GoogleTest accepts only letters, digits and underscores in these names, so the last row's
  // "lbPayoutPct:1_31" becomes "lbPayoutPct_1_31".
  for (char &ch : name)
    if (!std::isalnum(static_cast<unsigned char>(ch)))
      ch = '_';
  return name;
});

} // namespace
