#include "IncludeLayers.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QTextStream>

#include <algorithm>
#include <functional>
#include <map>
#include <set>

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

struct Tree {
  QStringList files; // relative to the source folder
  QStringList unreadable;
  std::vector<Include> includes;
};

// Only the project's own headers count; an include that names no file of the tree (a Qt
// header, a generated file) is left alone. A quoted name is looked for beside the including
// file first, as the compiler does; both forms are then looked for from the source folder.
Tree readTree(const QString &sourceDir) {
  static const QRegularExpression includeLine(
      QStringLiteral(R"re(^\s*#\s*include\s*(?:"([^"]+)"|<([^>]+)>))re"));
  const QDir root(sourceDir);
  Tree tree;
  QDirIterator it(sourceDir, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString path = it.next();
    if (!isSourceFile(it.fileName()))
      continue;
    const QString from = root.relativeFilePath(path);
    tree.files << from;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
      tree.unreadable << from;
      continue;
    }
    QTextStream in(&file);
    int number = 0;
    while (!in.atEnd()) {
      const QString text = in.readLine();
      ++number;
      const auto match = includeLine.match(text);
      if (!match.hasMatch())
        continue;
      const bool quoted = match.hasCaptured(1);
      const QString named = match.captured(quoted ? 1 : 2);
      const QString besideIt = QDir::cleanPath(QFileInfo(from).path() + QLatin1Char('/') + named);
      QString to;
      if (quoted && QFileInfo::exists(root.filePath(besideIt)))
        to = besideIt;
      else if (QFileInfo::exists(root.filePath(named)))
        to = QDir::cleanPath(named);
      if (!to.isEmpty())
        tree.includes.push_back({from, number, to});
    }
  }
  tree.files.sort();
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

QStringList Violations(const QString &sourceDir, std::span<const LayerOrder::Place> places) {
  if (!QFileInfo(sourceDir).isDir())
    return {QStringLiteral("%1 is not a folder").arg(sourceDir)};
  const Tree tree = readTree(sourceDir);
  if (tree.files.isEmpty())
    return {QStringLiteral("%1 holds no C++ file").arg(sourceDir)};
  QStringList problems;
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
