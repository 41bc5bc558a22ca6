#pragma once

#include "reports/data/ListboxToText.h"
#include "reports/data/ReportTableModel.h"

// A report's list box as the text and XML writers take it, without a view: a column whose
// width entry is "0" is hidden, as the pane's table shows it.
inline ListboxToText::List reportListExport(const ReportTableModel *model) {
  ListboxToText::List list;
  list.model = model;
  if (model)
    for (int c = 0; c < model->columnCount(); ++c)
      list.hidden << (model->columnWidth(c) == QLatin1String("0"));
  return list;
}
