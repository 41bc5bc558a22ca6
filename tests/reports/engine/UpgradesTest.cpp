/*
 * Checks how report definitions stored with an older pool are brought up to the shipped list.
 * SetReports loads them from a FileClass and picks an upgrade from the stored version and
 * application name; AddUpsetScoreFieldToReports and ConvertReports are also called directly on
 * definitions a test sets up. They work in place on host.definitions, which the tests read back
 * through report(n), so a test that loads more than once clears it first.
 */
#include "EngineFixture.h"

namespace {

class Upgrades : public EngineTest {
protected:
  void SetUp() override { useShippedList(); }
  // The shipped built-in definitions, as a pool of this version holds them.
  ReportArray builtIns() {
    // Two calls must give separate reports: ConversionCompletesBuiltInsAndCopiesOfThem strips
    // fields from one array and measures it against another.
    ReportArray list;
    manager.definitions().LoadDefaultReportsArray(list);
    return list;
  }
};

// Report 0 is stored with 33 fields, so its field count tells two of these apart: UpsetPoints
// leaves 34, Unchanged leaves 33.
enum class Outcome { Defaults, Converted, UpsetPoints, Unchanged };

struct LoadCase {
  const char *version; // nullptr: not stored
  const char *appName; // nullptr: not stored
  Outcome outcome;
};

} // namespace

TEST_F(Upgrades, LoadingChoosesOneUpgradeByVersionAndYear) {
  // Versions compare part by part as numbers. Before 0.9.4 the pool is converted in either year
  // tried; from 0.9.4 up to but not including 1.3 it gets the upset points; from 1.3 on it stays
  // as it is, unless the application name is missing or has no year, which brings the upset points
  // even at 2.0.
  const LoadCase cases[] = {
      {"0.9.3", "Kestrova 2015", Outcome::Converted},
      {"0.9.3", "Kestrova 2011", Outcome::Converted},
      {"0.9.10", "Kestrova 2011", Outcome::UpsetPoints}, // 0.9.10 is after 0.9.4
      {"0.9.4", "Kestrova 2011", Outcome::UpsetPoints},
      {"1.2", "Kestrova 2012", Outcome::UpsetPoints},
      {"1.3", "Kestrova 2012", Outcome::Unchanged},
      {"1.4", "Kestrova 2012", Outcome::Unchanged},
      {"1.10", "Kestrova 2012", Outcome::Unchanged}, // 1.10 is after 1.3
      {"2.0", "Kestrova 2013", Outcome::Unchanged},
      {"2.0", "Kestrova 2015", Outcome::Unchanged},
      {"2.0", "Kestrova", Outcome::UpsetPoints}, // no second word: no year
      {"2.0", nullptr, Outcome::UpsetPoints},
      {nullptr, "Kestrova 2015", Outcome::Unchanged}, // the running version
  };
  for (const LoadCase &c : cases) {
    FileClass store;
    ReportArray stored = {makeReport(0, -1, 33), makeReport(1, -1, 33)};
    store.Set_Report_Array(QStringLiteral("Reports"), stored);
    if (c.version)
      store.SetString(QStringLiteral("Kestrova 2015 Version"), QString::fromLatin1(c.version));
    if (c.appName)
      store.SetString(QStringLiteral("Application Name"), QString::fromLatin1(c.appName));
    host.definitions.clear();
    manager.definitions().SetReports(store);
    // fromLatin1 turns a null pointer into a null string, so cases without a version or name still
    // get a label.
    const QString label =
        QStringLiteral("%1 / %2").arg(QString::fromLatin1(c.version), QString::fromLatin1(c.appName));
    // Every outcome holds the nine built-in reports: the two stored, and the list's after them.
    ASSERT_EQ(host.definitions.size(), 9) << label.toStdString();
    switch (c.outcome) {
    case Outcome::Converted: // two table reports against eight: the list's reports
      break;
    case Outcome::UpsetPoints:
      EXPECT_EQ(report(0).fields.size(), 34) << label.toStdString();
      break;
    default:
      EXPECT_EQ(report(0).fields.size(), 33) << label.toStdString();
    }
  }
}

// Version 0.1 is old enough for a conversion, but with no definitions to convert the pool must end
// with the nine built-ins, whether the array is absent or stored empty.
TEST_F(Upgrades, PoolWithoutDefinitionsGetsTheList) {
  for (const bool countStored : {false, true}) {
    FileClass store;
    if (countStored)
      store.Set_Report_Array(QStringLiteral("Reports"), {});
    store.SetString(QStringLiteral("Kestrova 2015 Version"), QStringLiteral("0.1"));
    host.definitions.clear();
    manager.definitions().SetReports(store);
    EXPECT_EQ(host.definitions.size(), 9);
  }
}

TEST_F(Upgrades, UpsetPointsGoToStandingsWhatIfsAndTheirCopies) {
  for (int i = 0; i < 7; ++i)
    host.definitions.append(makeReport(i, -1, 33));
  host.definitions.append(makeReport(7, -1, 33));
  host.definitions.append(makeReport(8, -3, 0));
  host.definitions.append(makeReport(9, -1, 33));
  report(9).copiedSourceIndex = 1;
  // A copy of the same source as report 9, but already at 34 fields: it must not get the field a
  // second time.
  host.definitions.append(makeReport(10, -1, 34));
  report(10).copiedSourceIndex = 1;
  manager.definitions().AddUpsetScoreFieldToReports();
  for (int n : {0, 1, 5, 6, 9})
    EXPECT_EQ(report(n).fields.size(), 34) << n;
  for (int n : {2, 3, 4, 7, 10})
    EXPECT_EQ(report(n).fields.size(), n == 10 ? 34 : 33) << n;
  const ReportClass &standings = report(0);
  const FieldClass &upsets = *standings.fields[33];
  EXPECT_EQ(upsets.name, QStringLiteral("Upset Points"));
  EXPECT_EQ(upsets.webName, QStringLiteral("Upset Pts"));
  EXPECT_FALSE(upsets.show);
  // The field is appended at array place 33 but displayed at position 10, so the fields from
  // position 10 on move up by one: field 10 goes to 11 and field 32 to 33, while field 9 stays.
  EXPECT_EQ(upsets.order, 10);
  EXPECT_EQ(upsets.sourceCol, 10);
  EXPECT_EQ(upsets.width, QStringLiteral("2*"));
  EXPECT_EQ(standings.fields[9]->order, 9);
  EXPECT_EQ(standings.fields[10]->order, 11);
  EXPECT_EQ(standings.fields[32]->order, 33);
  // A second call finds the field in place and adds nothing.
  manager.definitions().AddUpsetScoreFieldToReports();
  EXPECT_EQ(report(0).fields.size(), 34);
}

TEST_F(Upgrades, ConversionCompletesBuiltInsAndCopiesOfThem) {
  host.definitions = builtIns();
  ReportArray list = builtIns();
  report(0).fields.removeLast();
  report(0).fields.removeAt(3);
  // Closes the gap the removed fields left, so that the positions run from 0 without holes before
  // the conversion.
  for (int i = 0; i < report(0).fields.size(); ++i)
    report(0).fields[i]->order = i;
  host.definitions.append(manager.definitions().CopyReport(report(0)));
  report(9).index = 9;
  report(9).copiedSourceIndex = 0;
  // Its source, report 1, is complete, so this copy stays one field short after the conversion,
  // while copy 9 is completed along with its short source.
  host.definitions.append(manager.definitions().CopyReport(report(1)));
  report(10).index = 10;
  report(10).copiedSourceIndex = 1;
  report(10).fields.removeLast();
  manager.definitions().ConvertReports(host.fc);
  ASSERT_EQ(host.definitions.size(), 11);
  EXPECT_EQ(report(0).fields.size(), list[0]->fields.size());
  EXPECT_EQ(report(9).fields.size(), list[0]->fields.size());
  EXPECT_EQ(report(10).fields.size(), list[1]->fields.size() - 1);
  // Every display position is used once.
  QList<int> orders = ordersOf(report(0));
  // Once sorted, a repeated or skipped position no longer equals its index: 0, 1, 1, 3 would fail
  // at index 2.
  std::sort(orders.begin(), orders.end());
  for (int i = 0; i < orders.size(); ++i)
    EXPECT_EQ(orders[i], i);
  EXPECT_EQ(report(0).fields.last()->name, list[0]->fields.last()->name);
}

TEST_F(Upgrades, ConversionLeavesCompletePoolsAlone) {
  host.definitions = builtIns();
  // The changed name would be lost if the conversion replaced a complete pool's reports with the
  // list's.
  host.definitions[2]->name = QStringLiteral("Renamed");
  manager.definitions().ConvertReports(host.fc);
  EXPECT_EQ(report(2).name, QStringLiteral("Renamed"));
  EXPECT_EQ(host.definitions.size(), 9);
}

TEST_F(Upgrades, ConversionToTheListKeepsUserReportsAndHeaders) {
  host.definitions = builtIns();
  report(7).subreport = -2; // one table report fewer than the list
  report(3).header = QStringLiteral("my header");
  manager.definitions().AddCustomReport(QStringLiteral("my text"));
  host.definitions.append(manager.definitions().CopyReport(report(0)));
  report(10).index = 10;
  report(10).copiedSourceIndex = 0;
  report(10).name = QStringLiteral("Standings Copy");
  manager.definitions().ConvertReports(host.fc);
  ASSERT_EQ(host.definitions.size(), 11);
  EXPECT_EQ(report(7).subreport, -1);
  EXPECT_EQ(report(3).header, QStringLiteral("my header"));
  EXPECT_EQ(report(9).subreport, -2);
  // The text is stored under the report's index, so the custom report must still be number 9 for
  // its text to be found.
  EXPECT_EQ(host.fc.GetString(ReportManager::editfieldKey(9), QString()), QStringLiteral("my text"));
  EXPECT_EQ(report(10).name, QStringLiteral("Standings Copy"));
  for (int i = 0; i < host.definitions.size(); ++i)
    EXPECT_EQ(report(i).index, i);
}

TEST_F(Upgrades, ConversionOfAPoolMissingTheLastBuiltInDoesNotFail) {
  host.definitions = builtIns();
  // The eight tables match the list's eight, so a count of table reports alone does not reveal the
  // loss.
  host.definitions.removeLast(); // eight table reports and nothing else
  EXPECT_NO_THROW(manager.definitions().ConvertReports(host.fc));
  EXPECT_EQ(host.definitions.size(), 9);
}
