/*
 * Keeps one table list box per report in a vector indexed by report number; a number outside it
 * reads as null or hidden and changes nothing.
 */
#include "reports/engine/ReportsPane.h"

ReportTableModel *ReportsPaneState::listbox(int report) {
  if (report < 0 || report >= int(listboxes_.size()))
    return nullptr;
  return listboxes_[report].model.get();
}

void ReportsPaneState::setListboxVisible(int report, bool visible) {
  if (report >= 0 && report < int(listboxes_.size()))
    listboxes_[report].visible = visible;
}

bool ReportsPaneState::listboxVisible(int report) const {
  return report >= 0 && report < int(listboxes_.size()) && listboxes_[report].visible;
}

// Fills up to and including lastReport: with three boxes and lastReport 5, three hidden ones are
// added. Pointers from listbox() outlive the growth, as the vector holds the models by pointer.
void ReportsPaneState::CreateListboxes(int lastReport) {
  while (int(listboxes_.size()) <= lastReport)
    listboxes_.push_back({std::make_unique<ReportTableModel>(), false});
}

// Erasing also deletes the model, so pointers to it must be dropped first.
void ReportsPaneState::removeReportListbox(int report) {
  if (report >= 0 && report < int(listboxes_.size()))
    listboxes_.erase(listboxes_.begin() + report);
}
