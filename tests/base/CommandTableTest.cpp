#include "base/CommandTable.h"

#include <QMap>

#include <gtest/gtest.h>

namespace {
QMap<QString, bool> enabling(const CommandTable &table) {
  QMap<QString, bool> out;
  table.applyEnabling([&out](const QString &name, bool on) {
    EXPECT_FALSE(out.contains(name)) << name.toStdString();
    out.insert(name, on);
  });
  return out;
}
} // namespace

TEST(CommandTable, ARowRegisteredAgainReplacesHandlerAndEnabledWhenTogether) {
  CommandTable table;
  bool chosen = false;
  QStringList ran;
  table.add({{Cmd::BracketsDeleteEntry, [&] { ran << QStringLiteral("window"); }, [&] { return chosen; }},
             {Cmd::BracketsNewEntry, [&] { ran << QStringLiteral("new"); }}});
  // Only rows with an enabled-when are reported, each with its answer at the time of asking.
  EXPECT_EQ(enabling(table), (QMap<QString, bool>{{QStringLiteral("BracketsDeleteEntry"), false}}));
  chosen = true;
  EXPECT_EQ(enabling(table), (QMap<QString, bool>{{QStringLiteral("BracketsDeleteEntry"), true}}));

  // A pane taking the command over brings its own rule, or none.
  table.add(Cmd::BracketsDeleteEntry, [&] { ran << QStringLiteral("pane"); });
  EXPECT_TRUE(enabling(table).isEmpty());
  EXPECT_TRUE(table.run(QStringLiteral("BracketsDeleteEntry")));
  EXPECT_TRUE(table.run(QStringLiteral("BracketsNewEntry")));
  EXPECT_FALSE(table.run(QStringLiteral("BracketsDeleteentry")));
  EXPECT_EQ(ran, (QStringList{QStringLiteral("pane"), QStringLiteral("new")}));

  // A row without a handler takes the command out of the table.
  table.add(Cmd::BracketsNewEntry, nullptr);
  EXPECT_FALSE(table.contains(Cmd::BracketsNewEntry));
}

TEST(CommandTable, AHandlerMayReplaceItsOwnRowWhileItRuns) {
  CommandTable table;
  int first = 0, second = 0;
  table.add(Cmd::FileSave, [&] {
    ++first;
    table.add(Cmd::FileSave, [&] { ++second; });
  });
  EXPECT_TRUE(table.run(Cmd::FileSave));
  EXPECT_TRUE(table.run(Cmd::FileSave));
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 1);
}
