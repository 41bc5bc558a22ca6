/*
 * Runs IncludeLayers::Violations on the program's own source folder and on small trees written to
 * temporary folders, and compares the problems it returns. writeCompileCommands gives such a tree
 * the compile_commands.json that the check takes its commands from, with the compiler the build
 * names. Each SmallTree case pairs a set of files with the exact list of problems, and one
 * parameterized test runs them against kSmallOrder. The remaining tests cover folders and builds
 * that leave nothing to check, and a unity build. Files must be on disk and closed before
 * Violations is called, since the preprocessor reads them there.
 */
#include "IncludeLayers.h"
#include "LayerOrder.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

// A compile_commands.json for a tree the test made, as CMake writes one: a command for each
// source (not for headers), with the tree and a folder of generated headers beside it on the
// include path. A tree without a source gets an empty one at its top. The file goes inside the
// tree, which is the test's own: beside it stands the shared temporary folder, where test runs at
// the same time would write over each other's.
QString writeCompileCommands(const QString &tree, const QString &generated) {
  // Headers, .hpp and .inl among them, get no command here, yet the cases below expect the
  // problems inside them to be reported too.
  QJsonArray entries;
  QDirIterator it(tree, {QStringLiteral("*.cpp"), QStringLiteral("*.cc"), QStringLiteral("*.cxx")},
                  QDir::Files, QDirIterator::Subdirectories);
  QStringList sources;
  while (it.hasNext())
    sources << it.next();
  // Opening the file for writing is what creates main.cpp; nothing is written to it. It lies in
  // the top folder itself, which the "" entry gives a place, so it adds no problem to a case made
  // of headers only, such as stray/deeper/x.h with low/b.h.
  if (sources.isEmpty()) {
    QFile empty(tree + QStringLiteral("/main.cpp"));
    if (empty.open(QIODevice::WriteOnly))
      sources << empty.fileName();
  }
  // The paths are quoted inside the command, so a temporary folder with a space in its name stays
  // one argument. Both -I folders are needed: low/b.cpp finds high/a.h through the first, low/b.h
  // finds ui_Generated.h through the second.
  for (const QString &source : sources)
    entries.append(QJsonObject{
        {QStringLiteral("directory"), tree},
        {QStringLiteral("command"), QStringLiteral("%1 -I\"%2\" -I\"%3\" -o x.o -c \"%4\"")
                                        .arg(QStringLiteral(KESTROVA_CXX_COMPILER), tree, generated, source)},
        {QStringLiteral("file"), source}});
  const QString path = tree + QStringLiteral("/compile_commands.json");
  QFile out(path);
  // An empty path tells the caller that the file could not be opened or written.
  if (!out.open(QIODevice::WriteOnly) || out.write(QJsonDocument(entries).toJson()) < 0)
    return {};
  // The file is closed, and with that flushed, when the function returns, so a caller can pass the
  // path straight on to Violations.
  return path;
}

// Checks the real tree with the real order. Both macros must expand to string literals, as
// QStringLiteral accepts nothing else. A failure prints every problem on its own line.
TEST(Layers, TheProgramsIncludesFollowTheLayerOrder) {
  const QStringList problems =
      IncludeLayers::Violations(QStringLiteral(KESTROVA_LAYERS_SOURCE_DIR),
                                QStringLiteral(KESTROVA_COMPILE_COMMANDS), LayerOrder::kPlaces);
  EXPECT_TRUE(problems.isEmpty()) << problems.join(QLatin1Char('\n')).toStdString();
}

// A check handed the wrong folder must not pass by reading nothing, nor by finding the program's
// folders unplaced below another root and saying nothing.
TEST(Layers, AFolderThatIsNotTheProgramsFails) {
  QTemporaryDir empty;
  ASSERT_TRUE(empty.isValid());
  ASSERT_TRUE(QDir(empty.path()).mkpath(QStringLiteral("docs")));
  QFile notes(empty.filePath(QStringLiteral("docs/notes.txt")));
  ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
  // The text would count as an include if the file were C++; the .txt suffix alone keeps it out,
  // so the folder holds files and still has nothing to check.
  notes.write("#include \"base/x.h\"\n");
  notes.close();
  const QString commands = QStringLiteral(KESTROVA_COMPILE_COMMANDS);
  // Exactly one problem is expected: the commands name no source of this folder either, but that
  // gets no line of its own.
  EXPECT_EQ(IncludeLayers::Violations(empty.path(), commands, LayerOrder::kPlaces),
            QStringList{empty.path() + QStringLiteral(" holds no C++ file")});

  // The path is only composed, never created.
  const QString missing = empty.filePath(QStringLiteral("missing"));
  EXPECT_EQ(IncludeLayers::Violations(missing, commands, LayerOrder::kPlaces),
            QStringList{missing + QStringLiteral(" is not a folder")});

  // The project's root rather than its src/: the folders below it have no place in the order.
  QTemporaryDir root;
  ASSERT_TRUE(root.isValid());
  ASSERT_TRUE(QDir(root.path()).mkpath(QStringLiteral("src/base")));
  QFile upwards(root.filePath(QStringLiteral("src/base/x.cpp")));
  ASSERT_TRUE(upwards.open(QIODevice::WriteOnly));
  upwards.write("#include <vector>\n");
  // The file object lives until the test ends, so without this the text could still sit in its
  // buffer while the preprocessor reads the file.
  upwards.close();
  // Below this root the file is src/base/x.cpp. No folder in kPlaces starts that path, and ""
  // stands for files of the top folder alone, so the place of base does not apply. In the message
  // the first src/ stands for the folder handed over, whatever its name on disk, and the second is
  // the folder found below it.
  EXPECT_EQ(IncludeLayers::Violations(root.path(), writeCompileCommands(root.path(), root.path()),
                                      LayerOrder::kPlaces),
            QStringList{QStringLiteral("src/src/base has no place in the layer order")});

  // A build that compiles nothing of the folder, and one that is not there.
  const QString src = root.filePath(QStringLiteral("src"));
  // Seen from src, x.cpp lies in base and has its place, so the build is all that is left to
  // report: its commands compile the program's sources, none of them in this temporary folder.
  EXPECT_EQ(IncludeLayers::Violations(src, commands, LayerOrder::kPlaces),
            QStringList{commands + QStringLiteral(" names no source of ") + src});
  // Nothing writes none.json. Commands that cannot be read get another message than commands that
  // name no source of the folder.
  const QString noCommands = root.filePath(QStringLiteral("none.json"));
  EXPECT_EQ(IncludeLayers::Violations(src, noCommands, LayerOrder::kPlaces),
            QStringList{noCommands + QStringLiteral(" could not be read")});
}

// A small tree of its own shows that the check finds what it is for, named by file and line.
constexpr LayerOrder::Place kSmallOrder[] = {{"low", 0}, {"high", 1}, {"high/pane", 2}, {"side", 1}, {"", 3}};

// One tree and what the check must say about it. Paths are relative to the top of the tree. The
// expected lines are compared as a whole list, so a missing, additional or reordered line fails
// the case.
struct Case {
  // Goes into the test's name with every character but letters and digits replaced, so two names
  // must differ in more than punctuation.
  const char *name;
  std::vector<std::pair<const char *, const char *>> files; // path, text
  QStringList expected;
};

class SmallTree : public ::testing::TestWithParam<Case> {};

// The layer names in the messages come from LayerOrder::kLayerNames by number, not from the
// folders of kSmallOrder: low is 0 and reads "base", high and side are 1 and read "store",
// high/pane is 2 and reads "model".
TEST_P(SmallTree, ReportsWhatRunsUpOrAround) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString tree = dir.filePath(QStringLiteral("src"));
  // The folder stands beside the tree, not in it, so an include of ui_Generated.h must cause no
  // problem although no entry of the order covers it.
  const QString generated = dir.filePath(QStringLiteral("generated"));
  ASSERT_TRUE(QDir().mkpath(tree));
  ASSERT_TRUE(QDir().mkpath(generated));
  QFile outside(generated + QStringLiteral("/ui_Generated.h"));
  ASSERT_TRUE(outside.open(QIODevice::WriteOnly));
  outside.close();
  for (const auto &[path, text] : GetParam().files) {
    const QString file = tree + QLatin1Char('/') + QString::fromUtf8(path);
    // QFile creates a file but not the folders above it.
    ASSERT_TRUE(QDir().mkpath(QFileInfo(file).path()));
    // Closed at the end of each round, so all texts are on disk before the commands are run.
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(text);
  }
  // Has to follow the loop, because it lists the sources from disk: called earlier it would find
  // none and name only an empty main.cpp.
  const QString commands = writeCompileCommands(tree, generated);
  ASSERT_FALSE(commands.isEmpty());
  EXPECT_EQ(IncludeLayers::Violations(tree, commands, kSmallOrder), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SmallTree,
    ::testing::Values(
        Case{"downwards",
             {{"high/a.cpp", "#include \"high/a.h\"\n#include \"low/b.h\"\n"},
              {"high/a.h", ""},
              {"low/b.h", "#include <vector>\n#include \"ui_Generated.h\"\n"}},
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
             {"src/stray has no place in the layer order"}},
        Case{"a folder with no place that includes nothing of the tree",
             {{"stray/deeper/x.h", "#include <vector>\n"}, {"low/b.h", ""}},
             {"src/stray/deeper has no place in the layer order"}},
        Case{"angle brackets",
             {{"low/b.cpp", "#include <high/a.h>\n"}, {"high/a.h", ""}},
             {"src/low/b.cpp:1 includes high/a.h, which is above it (base includes store)"}},
        Case{"no space before the name",
             {{"low/b.cpp", "#include\"high/a.h\"\n#include<high/a.h>\n"}, {"high/a.h", ""}},
             {"src/low/b.cpp:1 includes high/a.h, which is above it (base includes store)",
              "src/low/b.cpp:2 includes high/a.h, which is above it (base includes store)"}},
        Case{"spaces and tabs around the hash",
             {{"low/b.cpp", "\t# \tinclude \t<high/a.h>\n"}, {"high/a.h", ""}},
             {"src/low/b.cpp:1 includes high/a.h, which is above it (base includes store)"}},
        Case{"a comment before it on its line",
             {{"low/b.cpp", "/* why */ #include \"high/a.h\"\n"}, {"high/a.h", ""}},
             {"src/low/b.cpp:1 includes high/a.h, which is above it (base includes store)"}},
        Case{"a continued line",
             {{"low/b.cpp", "\n#include \\\n  \"high/a.h\"\n# \\\ninclude <high/a.h>\n"}, {"high/a.h", ""}},
             {"src/low/b.cpp:2 includes high/a.h, which is above it (base includes store)",
              "src/low/b.cpp:4 includes high/a.h, which is above it (base includes store)"}},
        Case{"a macro for the name, from a header of its own",
             {{"low/b.cpp", "#include \"low/names.h\"\n#include PANE_HEADER\n"},
              {"low/names.h", "#define PANE_HEADER \"high/a.h\"\n"},
              {"high/a.h", ""}},
             {"src/low/b.cpp:2 includes high/a.h, which is above it (base includes store)"}},
        Case{"a header included twice, the second time skipped",
             {{"low/b.cpp", "#include \"low/b.h\"\n#include \"low/c.h\"\n"},
              {"low/b.h", "#pragma once\n#include \"high/a.h\"\n"},
              {"low/c.h", "#pragma once\n\n#include \"high/a.h\"\n"},
              {"high/a.h", "#pragma once\n"}},
             {"src/low/b.h:2 includes high/a.h, which is above it (base includes store)",
              "src/low/c.h:3 includes high/a.h, which is above it (base includes store)"}},
        Case{"a branch the conditions leave out",
             {{"low/b.cpp", "#if 0\n#include \"high/a.h\"\n#endif\n"}, {"high/a.h", ""}},
             {}},
        Case{"every suffix of a C++ file",
             {{"low/a.hpp", "#include \"high/a.h\"\n"},
              {"low/b.hh", "#include \"high/a.h\"\n"},
              {"low/c.hxx", "#include \"high/a.h\"\n"},
              {"low/d.cc", "#include \"high/a.h\"\n"},
              {"low/e.cxx", "#include \"high/a.h\"\n"},
              {"low/f.ipp", "#include \"high/a.h\"\n"},
              {"low/g.inl", "#include \"high/a.h\"\n"},
              {"low/h.tpp", "#include \"high/a.h\"\n"},
              {"high/a.h", ""}},
             {"src/low/a.hpp:1 includes high/a.h, which is above it (base includes store)",
              "src/low/b.hh:1 includes high/a.h, which is above it (base includes store)",
              "src/low/c.hxx:1 includes high/a.h, which is above it (base includes store)",
              "src/low/d.cc:1 includes high/a.h, which is above it (base includes store)",
              "src/low/e.cxx:1 includes high/a.h, which is above it (base includes store)",
              "src/low/f.ipp:1 includes high/a.h, which is above it (base includes store)",
              "src/low/g.inl:1 includes high/a.h, which is above it (base includes store)",
              "src/low/h.tpp:1 includes high/a.h, which is above it (base includes store)"}},
        Case{"a header of another suffix included",
             {{"low/b.cpp", "#include \"high/a.hpp\"\n"}, {"high/a.hpp", ""}},
             {"src/low/b.cpp:1 includes high/a.hpp, which is above it (base includes store)"}},
        Case{"files of the top folder itself are placed; its folders are not",
             {{"main.cpp", "#include \"high/a.h\"\n"}, {"high/a.h", ""}, {"top/x.h", ""}},
             {"src/top has no place in the layer order"}},
        Case{"a file that is not C++ is not read",
             {{"low/notes.txt", "#include \"high/a.h\"\n"}, {"low/b.h", ""}, {"high/a.h", ""}},
             {}}),
    [](const auto &info) {
      std::string name = info.param.name;
      // GoogleTest takes only letters, digits and underscores in a test name: "a circle on one
      // layer" becomes a_circle_on_one_layer. The cast is needed because std::isalnum is undefined
      // for a negative char.
      for (char &c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)))
          c = '_';
      return name;
    });

} // namespace

// A unity build names only its own files, each including several sources: the sources they
// include are checked, one by one, as in a build without unity.
TEST(Layers, AUnityBuildsSourcesAreCheckedOneByOne) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  // The tree and the build folder are separate, so the unity file itself lies outside the folder
  // being checked.
  const QString tree = dir.filePath(QStringLiteral("src"));
  const QString unityFolder = dir.filePath(QStringLiteral("build/Unity"));
  ASSERT_TRUE(QDir().mkpath(tree + QStringLiteral("/low")) && QDir().mkpath(tree + QStringLiteral("/high")));
  ASSERT_TRUE(QDir().mkpath(unityFolder));
  // Only low/b.cpp breaks the order, on its second line; high/a.cpp includes a header of its own
  // folder.
  const std::pair<const char *, const char *> files[] = {
      {"low/b.cpp", "#include \"low/b.h\"\n#include \"high/a.h\"\n"},
      {"low/b.h", ""},
      {"high/a.h", ""},
      {"high/a.cpp", "#include \"high/a.h\"\n"}};
  for (const auto &[path, text] : files) {
    QFile out(tree + QLatin1Char('/') + QString::fromUtf8(path));
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(text);
  }
  const QString unity = unityFolder + QStringLiteral("/unity_0_cxx.cxx");
  QFile batch(unity);
  ASSERT_TRUE(batch.open(QIODevice::WriteOnly));
  // high/a.cpp comes first, so high/a.h has already been read once when low/b.cpp includes it.
  // That include must be reported all the same.
  batch.write(("/* generated */\n#include \"" + tree + "/high/a.cpp\"\n\n#include \"" + tree + "/low/b.cpp\"\n")
                  .toUtf8());
  batch.close();
  // The only command names the unity file, and no source of the tree appears in the commands by
  // name.
  const QJsonArray entries{QJsonObject{
      {QStringLiteral("directory"), dir.filePath(QStringLiteral("build"))},
      {QStringLiteral("command"), QStringLiteral("%1 -I\"%2\" -o x.o -c \"%3\"")
                                      .arg(QStringLiteral(KESTROVA_CXX_COMPILER), tree, unity)},
      {QStringLiteral("file"), unity}}};
  QFile commands(dir.filePath(QStringLiteral("build/compile_commands.json")));
  ASSERT_TRUE(commands.open(QIODevice::WriteOnly));
  commands.write(QJsonDocument(entries).toJson());
  commands.close();
  // The problem is told with the line inside low/b.cpp, not the line of the unity file that pulled
  // it in. Nor may the check say that the commands name no source of the tree.
  EXPECT_EQ(IncludeLayers::Violations(tree, commands.fileName(), kSmallOrder),
            QStringList{QStringLiteral("src/low/b.cpp:2 includes high/a.h, which is above it (base includes store)")});
}
