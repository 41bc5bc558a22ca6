// The mail page's participant model: the filter picks the rows when the list is filled, a
// paid state changed on a row is announced for that row's name and status only, and the rows
// follow the document's entries as other pages add, remove and edit them.
#include "mail/pane/MailParticipantsModel.h"

#include "entries/EntriesPool.h"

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

// Each row as "number name", in list order.
QStringList shown(const MailParticipantsModel &model) {
  QStringList rows;
  for (int row = 0; row < model.rowCount(); ++row)
    rows << model.index(row, 0).data().toString() + QLatin1Char(' ') + model.index(row, 1).data().toString();
  return rows;
}

TEST(MailParticipantsModel, RowsFollowTheDocumentsEntries) {
  EntriesPool pool;
  for (const char *name : {"Ann", "Bob", "Cy", "Dee"})
    pool.add(QLatin1String(name));
  pool.entry(2)->paid = true;
  MailParticipantsModel model;
  QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
  model.fill(pool.doc.poolEntries(), MailParticipantsModel::UnpaidOnly);
  model.follow(pool.doc);
  ASSERT_EQ(shown(model), QStringList({"1 Ann", "3 Cy", "4 Dee"}));

  // A removal on another page: the rows after it move up with their entries.
  pool.doc.removeEntries({1, 3});
  EXPECT_EQ(shown(model), QStringList({"2 Dee"}));
  ASSERT_EQ(model.entry(0), pool.entry(2).get());

  // Entries added: those that pass the filter are appended.
  for (bool paid : {true, false}) {
    auto entry = pool.doc.pool().newEntry();
    entry->name = paid ? QStringLiteral("Paid") : QStringLiteral("Owes");
    entry->paid = paid;
    pool.doc.appendEntry(entry);
  }
  EXPECT_EQ(shown(model), QStringList({"2 Dee", "4 Owes"}));

  // Edits show in place; a row stays listed when its entry stops passing the filter.
  QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
  pool.doc.editEntries({4}, EntryField::Name,
                       [](EntryClass &e) { return e.name = QStringLiteral("Eve"), true; });
  pool.doc.editEntries({2}, EntryField::Paid, [](EntryClass &e) { return e.paid = true, true; });
  EXPECT_EQ(changed.size(), 2);
  EXPECT_EQ(shown(model), QStringList({"2 Dee", "4 Eve"}));
  EXPECT_EQ(model.index(0, 2).data().toString(), QStringLiteral("Paid"));

  // A change to every entry at once chooses the rows again.
  pool.doc.markEntriesChanged();
  EXPECT_EQ(shown(model), QStringList({"4 Eve"}));
}

} // namespace
