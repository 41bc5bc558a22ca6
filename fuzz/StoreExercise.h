#pragma once

#include "model/FileClass.h"

// Reads everything a pool document holds out of a parsed store, the way opening a pool does,
// and checks that writing the store and parsing it again gives the same keys and values.
inline void exerciseStore(const FileClass &fc) {
  TeamArray teams;
  EntryArray entries;
  ReportArray reports;
  fc.Get_KV_Array_Team(QStringLiteral("Pool Teams"), teams);
  fc.Get_KV_Array_Entry(QStringLiteral("Pool Entries"), entries, 67);
  fc.Get_KV_Array_Entry(QStringLiteral("Pool Entries"), entries, 64);
  fc.Get_Report_Array(QStringLiteral("Reports"), reports);
  QStringList regions;
  QList<double> payouts;
  QList<int> indexes;
  fc.GetArrayString(QStringLiteral("Region Names"), regions);
  fc.GetArrayDouble(QStringLiteral("Payout Percentages"), payouts);
  fc.GetArrayInteger(QStringLiteral("Reports Compare Index Array"), indexes);
  ListBoxTable list(1, QString());
  fc.GetListbox_CT(QStringLiteral("Baseline Listbox Contents"), list);
  PopupMenuList popup;
  fc.GetPopupMenu(QStringLiteral("Popup"), popup);
  QRect bounds(0, 0, 800, 600);
  fc.GetWindow(QStringLiteral("Bracket_Window"), bounds, QRect(0, 0, 1600, 1200));
  QDateTime date;
  fc.GetDate(QStringLiteral("Date"), date);
  fc.GetColor(QStringLiteral("Background Appearance Color"), QColor(233, 233, 233));

  const QString text = fc.WriteDataString();
  FileClass again(text, false);
  if (again.Count() != fc.Count())
    __builtin_trap();
  for (int i = 0; i < fc.Count(); ++i)
    if (again.StoredValue(fc.Key(i)) != fc.StoredValue(fc.Key(i)))
      __builtin_trap();

  // Writing the records back must not disturb a store built from damaged text.
  FileClass copy = fc;
  copy.Set_KV_Array_Entry(QStringLiteral("Pool Entries"), entries);
  copy.Set_KV_Array_Team(QStringLiteral("Pool Teams"), teams);
  copy.Set_Report_Array(QStringLiteral("Reports"), reports);
  copy.SetListbox_CT(QStringLiteral("Baseline Listbox Contents"), list);
  copy.SetPopupMenu(QStringLiteral("Popup"), popup);
}
