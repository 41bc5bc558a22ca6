#include "base/AppFolders.h"
#include "base/Feedback.h"
#include "model/PoolSettings.h"
#include "reports/web/pane/wCSS.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>

namespace {

const QString kChanged = QStringLiteral(
    "Colors were changed. Select 'Preview' to verify changes or select 'Apply' to keep these changes");

} // namespace

void wCSS::fillThemes() {
  const QSignalBlocker quiet(puThemes_);
  puThemes_->clear();
  puThemes_->addItem(QStringLiteral("Select ..."));
  for (const cssTheme &theme : themes_) {
    // The list keeps menu text ("&&" for "&"); a combo box shows its text as it is.
    QString shown = theme.name;
    puThemes_->addItem(shown.replace(QLatin1String("&&"), QLatin1String("&")));
  }
  puThemes_->insertSeparator(puThemes_->count());
  puThemes_->addItem(QStringLiteral("Convert From 2013 Files"));
  puThemes_->setCurrentIndex(0);
}

void wCSS::puThemes_Change(int row) {
  const int n = int(themes_.size());
  if (row <= 0 || row == n + 1)
    return;
  if (row == n + 2)
    convertOlderSheets();
  else
    ChangeTheme(row - 1);
  bApply_->setEnabled(true);
}

void wCSS::ChangeTheme(int index) {
  const cssTheme &theme = themes_[index];
  if (!theme.usable()) {
    stComment_->setText(QStringLiteral("Theme could not be found or was in the wrong format"));
    return;
  }
  // Edits not yet applied are kept: the theme recolours the sheet as the lists show it.
  keepShownSheet();
  if (theme.applyToReportSheet(cssMain_))
    edited_[kMainReport] = true;
  if (theme.applyToBracketSheet(cssBracket_))
    edited_[kBracket] = true;
  const int rule = chosenRule();
  reloadShownSheet();
  chooseRule(rule);
  stComment_->setText(kChanged);
}

void wCSS::convertOlderSheets() {
  keepShownSheet();
  const QString main = convertTemplate(PoolSettings::kMasterStylesCss.name());
  const QString bracket = convertTemplate(PoolSettings::kBracketStylesCss.name());
  // Each sheet the older edition kept is taken over; the message says whether any was.
  if (!main.isEmpty()) {
    cssMain_ = main;
    edited_[kMainReport] = true;
  }
  if (!bracket.isEmpty()) {
    cssBracket_ = bracket;
    edited_[kBracket] = true;
  }
  stComment_->setText(main.isEmpty() && bracket.isEmpty()
                          ? QStringLiteral("2013 CSS files were not found. No changes were made")
                          : kChanged);
  reloadShownSheet();
}
