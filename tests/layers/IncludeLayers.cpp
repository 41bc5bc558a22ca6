#include "IncludeLayers.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <thread>
#include <tuple>

namespace IncludeLayers {
namespace {

struct Include {
  QString from; // relative to the source folder
  int line;
  QString to;
};

struct Unit {
  QString folder;
  int layer = -1;
};

Unit unitOf(const QString &file, std::span<const LayerOrder::Place> places) {
  Unit best;
  int bestLength = -1;
  for (const auto &place : places) {
    const QString folder = QString::fromUtf8(place.folder.data(), qsizetype(place.folder.size()));
    const bool inside =
        folder.isEmpty() ? !file.contains(QLatin1Char('/')) : file.startsWith(folder + QLatin1Char('/'));
    if (inside && folder.size() > bestLength) {
      best = {folder, place.layer};
      bestLength = int(folder.size());
    }
  }
  return best;
}

QString layerName(int layer) {
  if (layer < 0 || size_t(layer) >= LayerOrder::kLayerNames.size())
    return QString::number(layer);
  const auto name = LayerOrder::kLayerNames[size_t(layer)];
  return QString::fromUtf8(name.data(), qsizetype(name.size()));
}

QString unitName(const QString &folder) {
  return folder.isEmpty() ? QStringLiteral("src/") : folder + QLatin1Char('/');
}

struct Tree {
  QStringList files; // relative to the source folder
  QStringList unreadable;
  std::vector<Include> includes;
  QStringList failures;
};

QStringList filesBelow(const QString &sourceDir, QStringList &unreadable) {
  const QDir root(sourceDir);
  QStringList files;
  QDirIterator it(sourceDir, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString path = it.next();
    if (!isSourceFile(it.fileName()))
      continue;
    files << root.relativeFilePath(path);
    if (!QFileInfo(path).isReadable())
      unreadable << files.back();
  }
  files.sort();
  return files;
}

// The words of a command line as a POSIX shell splits them (quotes and backslashes), which is
// how compile_commands.json writes its "command".
QStringList shellWords(const QString &command) {
  QStringList words;
  QString word;
  bool inWord = false;
  for (qsizetype i = 0; i < command.size(); ++i) {
    const QChar c = command[i];
    if (c.isSpace()) {
      if (inWord)
        words << word;
      word.clear();
      inWord = false;
      continue;
    }
    inWord = true;
    if (c == QLatin1Char('\\') && i + 1 < command.size()) {
      word += command[++i];
    } else if (c == QLatin1Char('\'')) {
      const qsizetype close = command.indexOf(QLatin1Char('\''), i + 1);
      const qsizetype end = close < 0 ? command.size() : close;
      word += command.mid(i + 1, end - i - 1);
      i = end;
    } else if (c == QLatin1Char('"')) {
      for (++i; i < command.size() && command[i] != QLatin1Char('"'); ++i)
        word += command[i] == QLatin1Char('\\') && i + 1 < command.size() &&
                        QStringLiteral("\"\\$`").contains(command[i + 1])
                    ? command[++i]
                    : command[i];
    } else {
      word += c;
    }
  }
  if (inWord)
    words << word;
  return words;
}

struct Command {
  QString file; // absolute
  QString directory;
  QStringList arguments; // the compiler first, without output, object or source
};

// The compiler's own command for each source, made to preprocess only: it lists every include
// directive it meets (-dI), each after the line markers that place it, whatever the directive's
// spelling, and only where the conditions around it hold.
Command commandOf(const QJsonObject &entry) {
  Command unit;
  unit.directory = entry.value(QStringLiteral("directory")).toString();
  unit.file =
      QDir::cleanPath(QDir(unit.directory).absoluteFilePath(entry.value(QStringLiteral("file")).toString()));
  QStringList words;
  if (entry.contains(QStringLiteral("arguments")))
    for (const QJsonValue &word : entry.value(QStringLiteral("arguments")).toArray())
      words << word.toString();
  else
    words = shellWords(entry.value(QStringLiteral("command")).toString());
  static const QSet<QString> launchers = {QStringLiteral("ccache"), QStringLiteral("sccache"),
                                          QStringLiteral("distcc")};
  while (!words.isEmpty() && launchers.contains(QFileInfo(words.front()).fileName()))
    words.removeFirst();
  static const QSet<QString> withValue = {QStringLiteral("-o"), QStringLiteral("-MF"), QStringLiteral("-MT"),
                                          QStringLiteral("-MQ")};
  static const QSet<QString> dropped = {QStringLiteral("-c"), QStringLiteral("-MD"), QStringLiteral("-MMD"),
                                        QStringLiteral("--")};
  for (qsizetype i = 0; i < words.size(); ++i) {
    if (withValue.contains(words[i]))
      ++i;
    else if (!dropped.contains(words[i]) &&
             QDir::cleanPath(QDir(unit.directory).absoluteFilePath(words[i])) != unit.file)
      unit.arguments << words[i];
  }
  return unit;
}

// The sources a unity build's file of its own includes (CMake's Unity/unity_N_cxx.cxx), by full
// path; none for any other file.
QStringList unitySources(const QString &file) {
  const QFileInfo info(file);
  if (info.dir().dirName() != QLatin1String("Unity") || !info.fileName().startsWith(QLatin1String("unity_")))
    return {};
  QFile unity(file);
  if (!unity.open(QIODevice::ReadOnly))
    return {};
  static const QRegularExpression include(QStringLiteral(R"re(^\s*#\s*include\s*"([^"]+)")re"));
  QStringList sources;
  while (!unity.atEnd())
    if (const QRegularExpressionMatch m = include.match(QString::fromUtf8(unity.readLine())); m.hasMatch())
      sources << QDir::cleanPath(info.dir().absoluteFilePath(m.captured(1)));
  return sources;
}

struct Preprocessed {
  std::vector<Include> includes;
  QSet<QString> filesSeen; // relative to the source folder
  QString failure;
};

// Reads the preprocessor's output: line markers ("# 12 \"file\" 2") say where the next line comes
// from, and each listed directive sits on the line of its '#'.
Preprocessed readOutput(const QByteArray &output, const QDir &root) {
  static const QRegularExpression marker(QStringLiteral(R"re(^#\s*(\d+)\s+"((?:[^"\\]|\\.)*)")re"));
  static const QRegularExpression directive(
      QStringLiteral(R"re(^#\s*(?:include|include_next|import)\s*(?:"([^"]+)"|<([^>]+)>))re"));
  const QString rootPath = root.absolutePath() + QLatin1Char('/');
  Preprocessed result;
  QString current; // relative to the source folder; empty outside it
  int line = 0;
  qsizetype at = 0;
  while (at < output.size()) {
    qsizetype end = output.indexOf('\n', at);
    if (end < 0)
      end = output.size();
    if (output[at] == '#') {
      const QString text = QString::fromUtf8(output.constData() + at, end - at);
      if (const auto m = marker.match(text); m.hasMatch()) {
        QString path = m.captured(2);
        path.replace(QStringLiteral("\\\\"), QStringLiteral("\\"))
            .replace(QStringLiteral("\\\""), QStringLiteral("\""));
        path = QDir::cleanPath(root.absoluteFilePath(path));
        current = path.startsWith(rootPath) ? path.mid(rootPath.size()) : QString();
        if (!current.isEmpty())
          result.filesSeen.insert(current);
        line = m.captured(1).toInt();
        at = end + 1;
        continue;
      }
      if (const auto m = directive.match(text); m.hasMatch() && !current.isEmpty()) {
        const bool quoted = m.hasCaptured(1);
        const QString named = m.captured(quoted ? 1 : 2);
        const QString besideIt = QDir::cleanPath(QFileInfo(current).path() + QLatin1Char('/') + named);
        QString to;
        if (quoted && QFileInfo::exists(root.filePath(besideIt)))
          to = besideIt;
        else if (QFileInfo::exists(root.filePath(named)))
          to = QDir::cleanPath(named);
        // A file named by its full path outside the source folder (the precompiled header's
        // prefix in the build folder, a system header) is no part of the layer order.
        if (QDir::isAbsolutePath(to))
          to = to.startsWith(rootPath) ? to.mid(rootPath.size()) : QString();
        if (!to.isEmpty())
          result.includes.push_back({current, line, to});
      }
    }
    ++line;
    at = end + 1;
  }
  return result;
}

// Preprocesses FILES with one command: a file of its own includes each of them in turn, so the
// headers they share (Qt's, the standard library's) are read once, not once per source. A header
// a source finds already included is still listed where that source includes it.
Preprocessed preprocess(const Command &command, const QStringList &files, const QString &batch,
                        const QDir &root) {
  QFile list(batch);
  if (!list.open(QIODevice::WriteOnly)) {
    Preprocessed failed;
    failed.failure = QStringLiteral("%1 could not be written").arg(batch);
    return failed;
  }
  for (const QString &file : files)
    list.write("#include \"" + file.toUtf8() + "\"\n");
  list.close();
  QProcess compiler;
  compiler.setWorkingDirectory(command.directory);
  compiler.start(command.arguments.value(0),
                 command.arguments.mid(1) + QStringList{QStringLiteral("-E"), QStringLiteral("-dI"),
                                                        QStringLiteral("-w"), QStringLiteral("-x"),
                                                        QStringLiteral("c++"), batch});
  compiler.waitForFinished(-1);
  const QByteArray output = compiler.readAllStandardOutput();
  if (compiler.exitStatus() != QProcess::NormalExit || compiler.exitCode() != 0) {
    // The first error, which names the file and line; the lines before it say how it was reached.
    const QStringList lines =
        QString::fromLocal8Bit(compiler.readAllStandardError()).split(QLatin1Char('\n'));
    const auto first = std::find_if(lines.begin(), lines.end(), [](const QString &line) {
      return line.contains(QLatin1String("error:"));
    });
    const QString error = first != lines.end() ? first->trimmed() : lines.value(0).trimmed();
    Preprocessed failed;
    failed.failure =
        QStringLiteral("the preprocessor failed: %1").arg(error.isEmpty() ? compiler.errorString() : error);
    return failed;
  }
  return readOutput(output, root);
}

// Runs JOB for 0..COUNT-1 over a few threads, as many as the machine has cores (two on the CI
// machine).
void runInParallel(size_t count, const std::function<void(size_t)> &job) {
  std::atomic<size_t> next = 0;
  const int threads = std::clamp(QThread::idealThreadCount(), 1, 4);
  std::vector<std::thread> workers;
  for (int t = 0; t < threads; ++t)
    workers.emplace_back([&] {
      for (size_t i = next++; i < count; i = next++)
        job(i);
    });
  for (auto &worker : workers)
    worker.join();
}

struct Batch {
  const Command *command;
  QStringList files;
};

// Sources that share a command (the same target's flags) go through the preprocessor together,
// a few dozen at a time so that the runs spread over the cores.
std::vector<Batch> batches(const std::vector<std::pair<const Command *, QString>> &files) {
  constexpr qsizetype kPerBatch = 40;
  std::map<QStringList, std::vector<Batch>> byCommand;
  for (const auto &[command, file] : files) {
    auto &list = byCommand[QStringList{command->directory} + command->arguments];
    if (list.empty() || list.back().files.size() >= kPerBatch)
      list.push_back({command, {}});
    list.back().files << file;
  }
  std::vector<Batch> all;
  for (auto &[key, list] : byCommand)
    all.insert(all.end(), list.begin(), list.end());
  return all;
}

// Every source the build compiles below the folder is preprocessed as the build does; a file of
// the folder that no such source reaches (a header nothing includes, a file the build leaves out)
// is preprocessed with the command of a source beside it.
Tree readTree(const QString &sourceDir, const QString &compileCommands) {
  const QDir root(sourceDir);
  const QString rootPath = root.absolutePath() + QLatin1Char('/');
  Tree tree;
  tree.files = filesBelow(sourceDir, tree.unreadable);
  if (tree.files.isEmpty())
    return tree;
  QFile database(compileCommands);
  if (!database.open(QIODevice::ReadOnly)) {
    tree.failures << QStringLiteral("%1 could not be read").arg(compileCommands);
    return tree;
  }
  std::vector<Command> units;
  for (const QJsonValue &entry : QJsonDocument::fromJson(database.readAll()).array()) {
    Command unit = commandOf(entry.toObject());
    if (unit.arguments.isEmpty())
      continue;
    if (unit.file.startsWith(rootPath)) {
      units.push_back(std::move(unit));
      continue;
    }
    // A unity build compiles files of its own that include the sources: each source is read
    // alone with that command, as a build without unity batches compiles it.
    for (const QString &source : unitySources(unit.file))
      if (source.startsWith(rootPath)) {
        Command one = unit;
        one.file = source;
        units.push_back(std::move(one));
      }
  }
  if (units.empty()) {
    tree.failures << QStringLiteral("%1 names no source of %2").arg(compileCommands, sourceDir);
    return tree;
  }
  const QTemporaryDir scratch;
  std::mutex mutex;
  std::set<std::tuple<QString, int, QString>> seen;
  QSet<QString> filesSeen;
  auto run = [&](const std::vector<Batch> &work, const QString &name) {
    runInParallel(work.size(), [&](size_t i) {
      Preprocessed done = preprocess(*work[i].command, work[i].files,
                                     scratch.filePath(QStringLiteral("%1-%2.cpp").arg(name).arg(i)), root);
      const std::lock_guard lock(mutex);
      if (!done.failure.isEmpty())
        tree.failures << done.failure;
      filesSeen.unite(done.filesSeen);
      for (Include &inc : done.includes)
        if (seen.emplace(inc.from, inc.line, inc.to).second)
          tree.includes.push_back(std::move(inc));
    });
  };
  std::vector<std::pair<const Command *, QString>> sources;
  for (const Command &unit : units)
    sources.emplace_back(&unit, unit.file);
  run(batches(sources), QStringLiteral("sources"));
  std::vector<std::pair<const Command *, QString>> alone;
  for (const QString &file : tree.files) {
    if (filesSeen.contains(file) || tree.unreadable.contains(file))
      continue;
    const QString path = root.filePath(file);
    const QString folder = QFileInfo(path).path() + QLatin1Char('/');
    const auto beside =
        std::find_if(units.begin(), units.end(), [&](const Command &u) { return u.file.startsWith(folder); });
    alone.emplace_back(beside != units.end() ? &*beside : &units.front(), path);
  }
  run(batches(alone), QStringLiteral("alone"));
  tree.failures.sort();
  std::sort(tree.includes.begin(), tree.includes.end(), [](const Include &a, const Include &b) {
    return a.from != b.from ? a.from < b.from : a.line < b.line;
  });
  return tree;
}

// Tarjan's strongly connected components over the folder graph; each component of more than one
// folder is a circle.
std::vector<std::vector<QString>> circles(const std::map<QString, std::set<QString>> &graph) {
  std::map<QString, int> index, low;
  std::set<QString> onStack;
  std::vector<QString> stack;
  std::vector<std::vector<QString>> found;
  int next = 0;
  std::function<void(const QString &)> visit = [&](const QString &v) {
    index[v] = low[v] = next++;
    stack.push_back(v);
    onStack.insert(v);
    if (auto edges = graph.find(v); edges != graph.end())
      for (const QString &w : edges->second) {
        if (!index.count(w)) {
          visit(w);
          low[v] = std::min(low[v], low[w]);
        } else if (onStack.count(w)) {
          low[v] = std::min(low[v], index[w]);
        }
      }
    if (low[v] != index[v])
      return;
    std::vector<QString> component;
    QString w;
    do {
      w = stack.back();
      stack.pop_back();
      onStack.erase(w);
      component.push_back(w);
    } while (w != v);
    if (component.size() > 1) {
      std::sort(component.begin(), component.end());
      found.push_back(component);
    }
  };
  for (const auto &[v, edges] : graph)
    if (!index.count(v))
      visit(v);
  return found;
}

} // namespace

// The suffixes compilers take as C++ (and C) sources, headers and included fragments; matched
// case-sensitively, as the compilers do (".C" and ".H" are C++ on this system).
bool isSourceFile(const QString &name) {
  static const QSet<QString> suffixes = {
      QStringLiteral("h"),    QStringLiteral("hh"),  QStringLiteral("hpp"), QStringLiteral("hxx"),
      QStringLiteral("h++"),  QStringLiteral("H"),   QStringLiteral("inl"), QStringLiteral("ipp"),
      QStringLiteral("tpp"),  QStringLiteral("txx"), QStringLiteral("inc"), QStringLiteral("ixx"),
      QStringLiteral("cppm"), QStringLiteral("c"),   QStringLiteral("cpp"), QStringLiteral("cc"),
      QStringLiteral("cxx"),  QStringLiteral("c++"), QStringLiteral("C"),   QStringLiteral("cp"),
      QStringLiteral("CPP")};
  const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
  return dot > 0 && suffixes.contains(name.mid(dot + 1));
}

QStringList Violations(const QString &sourceDir, const QString &compileCommands,
                       std::span<const LayerOrder::Place> places) {
  if (!QFileInfo(sourceDir).isDir())
    return {QStringLiteral("%1 is not a folder").arg(sourceDir)};
  const Tree tree = readTree(sourceDir, compileCommands);
  if (tree.files.isEmpty())
    return {QStringLiteral("%1 holds no C++ file").arg(sourceDir)};
  QStringList problems = tree.failures;
  for (const QString &file : tree.unreadable)
    problems << QStringLiteral("src/%1 could not be read").arg(file);
  // Every folder needs a place, whether or not its files include anything of the tree.
  std::set<QString> unplaced;
  for (const QString &file : tree.files)
    if (unitOf(file, places).layer < 0 && unplaced.insert(QFileInfo(file).path()).second)
      problems << QStringLiteral("src/%1 has no place in the layer order").arg(QFileInfo(file).path());
  std::map<QString, std::set<QString>> graph;
  std::map<std::pair<QString, QString>, Include> firstEdge;
  for (const Include &inc : tree.includes) {
    const Unit from = unitOf(inc.from, places);
    const Unit to = unitOf(inc.to, places);
    if (to.layer < 0 && unplaced.insert(QFileInfo(inc.to).path()).second)
      problems << QStringLiteral("src/%1 has no place in the layer order").arg(QFileInfo(inc.to).path());
    if (from.layer < 0 || to.layer < 0)
      continue;
    if (to.layer > from.layer)
      problems << QStringLiteral("src/%1:%2 includes %3, which is above it (%4 includes %5)")
                      .arg(inc.from)
                      .arg(inc.line)
                      .arg(inc.to, layerName(from.layer), layerName(to.layer));
    if (from.folder != to.folder) {
      graph[from.folder].insert(to.folder);
      firstEdge.try_emplace({from.folder, to.folder}, inc);
    }
  }
  for (const auto &circle : circles(graph)) {
    QStringList names, steps;
    for (const QString &folder : circle) {
      names << unitName(folder);
      for (const QString &other : graph[folder])
        if (std::find(circle.begin(), circle.end(), other) != circle.end()) {
          const Include &inc = firstEdge.at({folder, other});
          steps << QStringLiteral("src/%1:%2 includes %3").arg(inc.from).arg(inc.line).arg(inc.to);
        }
    }
    problems << QStringLiteral("folders include each other in a circle: %1 (%2)")
                    .arg(names.join(QStringLiteral(", ")), steps.join(QStringLiteral("; ")));
  }
  return problems;
}

} // namespace IncludeLayers
