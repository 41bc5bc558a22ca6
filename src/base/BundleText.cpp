/*
 * Expands one list of bundle files into a table of cached texts, a matching index enum and one
 * accessor per file. Accessors and the lookup by file name both go through load, which reads a
 * file at its first request and hands out a reference into the shared table. The team list rows
 * hold pointers to those accessors, so building the rows reads no file. Releasing the texts is
 * meant for shutdown, as later requests then get empty text.
 */
#include "base/BundleText.h"

#include "base/ResourcePaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <array>

namespace {

struct TextItem {
  const char *fileName;
  QString permaText;
  bool loaded = false;
};

#define KESTROVA_TEXT_ITEM_ROW(accessor, file) TextItem{file, {}, false},
std::array items = {KESTROVA_BUNDLE_TEXT_ITEMS(KESTROVA_TEXT_ITEM_ROW)};
#undef KESTROVA_TEXT_ITEM_ROW

// Expanded from the same list as the table, so each enumerator equals its item's position:
// k_ReportTemplate is 0, k_BracketTemplate_horz is 1.
enum ItemIndex : size_t {
#define KESTROVA_TEXT_ITEM_INDEX(accessor, file) k_##accessor,
  KESTROVA_BUNDLE_TEXT_ITEMS(KESTROVA_TEXT_ITEM_INDEX)
#undef KESTROVA_TEXT_ITEM_INDEX
};

const QString &load(TextItem &item) {
  if (item.loaded)
    return item.permaText;
  // Marked before any file access: a failed first read is never repeated in this run.
  item.loaded = true;
  const QString folder = ResourcePaths::folder();
  if (!QFileInfo(folder).isDir())
    return item.permaText;
  QFile file(QDir(folder).filePath(QString::fromLatin1(item.fileName)));
  if (!file.open(QIODevice::ReadOnly))
    return item.permaText;
  // Bytes as they stand: no line-end translation (the bracket templates keep CR LF).
  item.permaText = QString::fromUtf8(file.readAll());
  return item.permaText;
}

} // namespace

namespace Bundle {

#define KESTROVA_DEFINE_TEXT_ITEM(accessor, file)                                                            \
  const QString &accessor() {                                                                                \
    return load(items[k_##accessor]);                                                                        \
  }
KESTROVA_BUNDLE_TEXT_ITEMS(KESTROVA_DEFINE_TEXT_ITEM)
#undef KESTROVA_DEFINE_TEXT_ITEM

QStringList textItemFiles() {
  QStringList out;
  for (const TextItem &item : items)
    out << QString::fromLatin1(item.fileName);
  return out;
}

// Matches the file name exactly, not the accessor: "css themes" finds an item, "cssthemes" gives
// the empty text.
const QString &textItem(const QString &fileName) {
  for (TextItem &item : items)
    if (fileName == QLatin1String(item.fileName))
      return load(item);
  // Static because a reference is returned; an automatic local would be gone by then.
  static const QString none;
  return none;
}

namespace {
// The size is spelled out: an extra row fails to compile, while a missing one would leave a row of
// null pointers.
const std::array<TeamListRow, 21> kTeamRows = {{
    {"2014 Teams - Men", &Teams_2014_Men},
    {"2014 Teams - Men (with First Four)", &Teams_2014_Men_FF},
    {"2014 Teams - Men (NIT)", &Teams_2014_Men_NIT},
    {"2014 Teams - Women", &Teams_2014_Women},
    {"2013 Teams - Men", &Teams_2013_Men},
    {"2013 Teams - Men (with First Four)", &Teams_2013_Men_FF},
    {"2013 Teams - Men (NIT)", &Teams_2013_Men_NIT},
    {"2013 Teams - Women", &Teams_2013_Women},
    {"2012 Teams - Men", &Teams_2012_Men},
    {"2012 Teams - Men (with First Four)", &Teams_2012_Men_FF},
    {"2012 Teams - Men (NIT)", &Teams_2012_Men_NIT},
    {"2012 Teams - Women", &Teams_2012_Women},
    {"2011 Teams - Men", &Teams_2011_Men},
    {"2011 Teams - Men (with First Four)", &Teams_2011_Men_FF},
    {"2011 Teams - Men (NIT)", &Teams_2011_Men_NIT},
    {"2011 Teams - Women", &Teams_2011_Women},
    {"2010 Teams - Men", &Teams_2010_Men},
    {"2009 Teams - Men", &Teams_2009_Men},
    {"2008 Teams - Men", &Teams_2008_Men},
    {"2007 Teams - Men", &Teams_2007_Men},
    {"2006 Teams - Men", &Teams_2006_Men},
}};
} // namespace

int teamListRowCount() {
  return static_cast<int>(kTeamRows.size());
}

const TeamListRow *teamListRow(int row) {
  if (row < 0 || row >= teamListRowCount())
    return nullptr;
  return &kTeamRows[static_cast<size_t>(row)];
}

void releaseTexts() {
  // References handed out earlier stay valid but now read as empty.
  for (TextItem &item : items)
    item.permaText.clear();
}

} // namespace Bundle
