#include "IncludeLayers.h"
#include "LayerOrder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

TEST(Layers, TheProgramsIncludesFollowTheLayerOrder) {
  const QStringList problems =
      IncludeLayers::Violations(QStringLiteral(KESTROVA_SOURCE_DIR), LayerOrder::kPlaces);
  EXPECT_TRUE(problems.isEmpty()) << problems.join(QLatin1Char('\n')).toStdString();
}

// A small tree of its own shows that the check finds what it is for, named by file and line.
constexpr LayerOrder::Place kSmallOrder[] = {{"low", 0}, {"high", 1}, {"high/pane", 2}, {"side", 1}};

struct Case {
  const char *name;
  std::vector<std::pair<const char *, const char *>> files; // path, text
  QStringList expected;
};

class SmallTree : public ::testing::TestWithParam<Case> {};

TEST_P(SmallTree, ReportsWhatRunsUpOrAround) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  for (const auto &[path, text] : GetParam().files) {
    const QString file = dir.filePath(QString::fromUtf8(path));
    ASSERT_TRUE(QDir().mkpath(QFileInfo(file).path()));
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(text);
  }
  EXPECT_EQ(IncludeLayers::Violations(dir.path(), kSmallOrder), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SmallTree,
    ::testing::Values(
        Case{"downwards",
             {{"high/a.cpp", "#include \"high/a.h\"\n#include \"low/b.h\"\n"},
              {"high/a.h", ""},
              {"low/b.h", "#include <QString>\n#include \"QtMissing.h\"\n"}},
             {}},
        Case{"upwards",
             {{"low/b.cpp", "// top\n#include \"low/b.h\"\n  #  include \"high/a.h\"\n"},
              {"low/b.h", ""},
              {"high/a.h", ""}},
             {"src/low/b.cpp:3 includes high/a.h, which is above it (base includes store)"}},
        Case{"beside it, by its bare name, into a deeper place",
             {{"high/a.cpp", "#include \"pane/p.h\"\n"}, {"high/pane/p.h", ""}},
             {"src/high/a.cpp:1 includes high/pane/p.h, which is above it (store includes model)"}},
        Case{"a circle on one layer",
             {{"high/a.h", "#include \"side/s.h\"\n"},
              {"side/s.cpp", "\n#include \"high/a.h\"\n"},
              {"side/s.h", ""}},
             {"folders include each other in a circle: high/, side/ (src/high/a.h:1 includes side/s.h; "
              "src/side/s.cpp:2 includes high/a.h)"}},
        Case{"a folder with no place",
             {{"stray/x.cpp", "#include \"low/b.h\"\n"}, {"low/b.h", ""}},
             {"src/stray has no place in the layer order"}}),
    [](const auto &info) {
      std::string name = info.param.name;
      for (char &c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)))
          c = '_';
      return name;
    });

} // namespace
