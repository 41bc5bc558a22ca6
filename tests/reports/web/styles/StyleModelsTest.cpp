// The style editor's two list models: the declarations follow the rule list, and only a value
// that really changes counts as an edit.
#include "reports/web/pane/StyleDeclarationsModel.h"
#include "reports/web/pane/StyleRulesModel.h"
#include "reports/web/styles/CSSengine.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <functional>

namespace {

// The three rules have different values, and b has two declarations, so the values on show tell
// which rule they belong to.
const QString kSheet =
    QStringLiteral("a { color: red; }\nb { color: blue; margin: 0; }\nc { color: green; }\n");

// One change to the rule list: `shown` is the rule on show before it, `ruleAfter` the index
// expected afterwards, with -1 for no rule, and `valuesAfter` the values then listed.
struct FollowCase {
  const char *name;
  int shown;
  std::function<void(StyleRulesModel &)> edit;
  int ruleAfter;
  QStringList valuesAfter;
};

class DeclarationsFollowRules : public ::testing::TestWithParam<FollowCase> {};

TEST_P(DeclarationsFollowRules, TheShownRuleStaysOrGoes) {
  const FollowCase &c = GetParam();
  // Both models work on this one engine. It is declared first and so destroyed last, after the
  // models and their testers.
  CSSengine css;
  StyleRulesModel rules(css);
  StyleDeclarationsModel declarations(css, rules);
  // In Fatal mode the testers abort the run as soon as a model announces a change that does not
  // match its rows.
  QAbstractItemModelTester rulesTester(&rules, QAbstractItemModelTester::FailureReportingMode::Fatal);
  QAbstractItemModelTester tester(&declarations, QAbstractItemModelTester::FailureReportingMode::Fatal);
  rules.load(kSheet);
  declarations.showRule(c.shown);
  // The edit touches only the rule list. The declarations model is not told directly and has to
  // follow the change by itself.
  c.edit(rules);
  EXPECT_EQ(declarations.rule(), c.ruleAfter);
  QStringList values;
  for (int row = 0; row < declarations.rowCount(); ++row)
    values << declarations.index(row, 1).data().toString();
  EXPECT_EQ(values, c.valuesAfter);
}

// An index alone is not enough to follow a rule: with b shown at 1, removing rule 0 moves b to 0
// and its values must stay. Loading a sheet drops the rule shown, even when the text is the same
// as before.
INSTANTIATE_TEST_SUITE_P(
    Edits, DeclarationsFollowRules,
    ::testing::Values(
        FollowCase{"EarlierRuleRemoved", 1, [](StyleRulesModel &r) { r.removeRule(0); }, 0, {"blue", "0"}},
        FollowCase{"LaterRuleRemoved", 1, [](StyleRulesModel &r) { r.removeRule(2); }, 1, {"blue", "0"}},
        FollowCase{"ShownRuleRemoved", 1, [](StyleRulesModel &r) { r.removeRule(1); }, -1, {}},
        FollowCase{"RuleAdded", 2, [](StyleRulesModel &r) { r.addRule("d"); }, 2, {"green"}},
        FollowCase{"SheetLoaded", 0, [](StyleRulesModel &r) { r.load(kSheet); }, -1, {}}),
    [](const ::testing::TestParamInfo<FollowCase> &info) { return std::string(info.param.name); });

TEST(StyleDeclarations, OnlyARealChangeOfAValueIsAnEdit) {
  CSSengine css;
  StyleRulesModel rules(css);
  StyleDeclarationsModel declarations(css, rules);
  QAbstractItemModelTester tester(&declarations, QAbstractItemModelTester::FailureReportingMode::Fatal);
  rules.load(kSheet);
  declarations.showRule(1);
  // The spies are attached after showRule, so they count only what the setData calls below cause.
  QSignalSpy edited(&declarations, &StyleDeclarationsModel::valueEdited);
  QSignalSpy changed(&declarations, &QAbstractItemModel::dataChanged);
  struct Case {
    int row, column;
    QString text;
    bool taken;
  } cases[] = {{0, 1, "blue", false}, {0, 1, "navy", true}, {0, 0, "background", false}, {5, 1, "x", false}};
  // Only \"navy\" is taken. \"blue\" is already the value, column 0 holds the property name, and
  // row 5 lies beyond the two declarations, so its index is invalid.
  for (const Case &c : cases)
    EXPECT_EQ(declarations.setData(declarations.index(c.row, c.column), c.text), c.taken)
        << qPrintable(c.text);
  EXPECT_EQ(edited.size(), 1);
  ASSERT_EQ(changed.size(), 1);
  // The first argument of the first dataChanged signal is its top left cell, here the value that
  // was edited.
  EXPECT_EQ(changed[0][0].value<QModelIndex>(), declarations.index(0, 1));
  EXPECT_EQ(css.styles[1].values, QStringList({"navy", "0"}));
  EXPECT_EQ(css.styles[1].properties, QStringList({"color", "margin"}));
  EXPECT_FALSE(declarations.index(0, 0).flags() & Qt::ItemIsEditable);
  EXPECT_TRUE(declarations.index(0, 1).flags() & Qt::ItemIsEditable);
}

} // namespace
