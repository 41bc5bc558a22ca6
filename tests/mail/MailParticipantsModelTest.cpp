// The mail page's participant model: the filter picks the rows when the list is filled, and a
// paid state changed on a row is announced for that row's name and status only.
#include "mail/pane/MailParticipantsModel.h"

#include <QAbstractItemModelTester>
#include <QFont>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

EntryArray pool() {
  EntryArray entries{std::make_shared<EntryClass>()};
  const bool paid[] = {true, false, true, false};
  for (int i = 0; i < 4; ++i) {
    auto entry = std::make_shared<EntryClass>();
    entry->name = QStringLiteral("P%1").arg(i + 1);
    entry->paid = paid[i];
    entry->bogus = i == 3;
    entries.append(entry);
  }
  return entries;
}

TEST(MailParticipantsModel, FilterPicksRowsAndPaidChangesShowInPlace) {
  EntryArray entries = pool();
  MailParticipantsModel model;
  QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
  struct Case {
    int filter;
    QStringList numbers;
  } cases[] = {{MailParticipantsModel::All, {"1", "2", "3", "4"}},
               {MailParticipantsModel::PaidOnly, {"1", "3"}},
               {MailParticipantsModel::UnpaidOnly, {"2", "4"}}};
  for (const Case &c : cases) {
    model.fill(entries, c.filter);
    QStringList numbers;
    for (int row = 0; row < model.rowCount(); ++row)
      numbers << model.index(row, 0).data().toString();
    EXPECT_EQ(numbers, c.numbers) << c.filter;
  }
  // Unpaid rows: 2 and 4 (bogus).
  const auto font = [&](int row, int column) {
    return model.index(row, column).data(Qt::FontRole).value<QFont>();
  };
  EXPECT_TRUE(font(0, 1).bold() && font(0, 2).bold() && !font(0, 3).bold());
  EXPECT_TRUE(font(1, 3).italic() && !font(0, 3).italic());
  EXPECT_FALSE(model.index(0, 0).data(Qt::FontRole).isValid());
  EXPECT_EQ(model.index(1, 1).data(Qt::ToolTipRole).toString(), QStringLiteral("P4"));

  QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
  entries[4]->paid = true;
  model.paidChanged(1);
  ASSERT_EQ(changed.size(), 1);
  EXPECT_EQ(changed[0][0].value<QModelIndex>(), model.index(1, 1));
  EXPECT_EQ(changed[0][1].value<QModelIndex>(), model.index(1, 2));
  EXPECT_EQ(model.rowCount(), 2) << "the row stays until the list is filled again";
  EXPECT_EQ(model.index(1, 2).data().toString(), QStringLiteral("Paid"));
  EXPECT_FALSE(font(1, 1).bold());
}

} // namespace
