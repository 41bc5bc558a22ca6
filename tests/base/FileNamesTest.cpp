// Which names may be joined to a folder without leaving it.
#include "base/FileNames.h"

#include <gtest/gtest.h>

// Runs a table of names through FileNames::IsPlainFileName and compares each answer with the
// expected one. Backslashes count as separators on every platform, and dots matter only when the
// whole name is "." or "..", so "..." and "..a" pass.
TEST(FileNames, OnlyPlainNamesAreAccepted) {
  const struct {
    QString name;
    bool plain;
  } cases[] = {
      {QStringLiteral("ReportTemplate.htm"), true},
      {QStringLiteral("a b"), true},
      {QStringLiteral(".hidden"), true},
      {QStringLiteral("..a"), true},
      {QStringLiteral("a..b.htm"), true},
      {QStringLiteral("..."), true},
      {QStringLiteral("Équipe.htm"), true},
      {QString(), false},
      {QStringLiteral("."), false},
      {QStringLiteral(".."), false},
      {QStringLiteral("../x"), false},
      {QStringLiteral("a/b"), false},
      {QStringLiteral("/abs"), false},
      {QStringLiteral("dir/"), false},
      {QStringLiteral("..\\x"), false},
      {QStringLiteral("a\\b"), false},
      {QStringLiteral("a") + QChar(0) + QStringLiteral("b"), false},
  };
  // EXPECT_EQ lets the loop go on after a mismatch, so one run reports each wrong row by name.
  for (const auto &c : cases)
    EXPECT_EQ(FileNames::IsPlainFileName(c.name), c.plain) << c.name.toStdString();
}
