#pragma once

#include "base/CommandIds.h"

#include <QList>
#include <QString>

#include <utility>

// Which of the reports page's menu items are enabled, worked out from the page's state alone,
// so the rule can be checked without a window.
class ReportMenuEnabling {
public:
  struct State {
    bool reportsPageShown = false;
    int selectedReport = -1; // the report number of the selected list row; -1 none
    bool selectedIsLink = false;
    bool selectedIsCustomText = false;
    bool removable = false; // the current report is a user report
    bool fieldSelected = false;
    int entriesUpperBound = 0; // 0 when the pool holds only the results
    bool webSiteFolderExists = false;
  };

  // The items the pass sets, with their state; items not listed keep the state the menu
  // update gave them.
  static QList<std::pair<QString, bool>> items(const State &state);
};
