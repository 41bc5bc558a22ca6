/*
 * Turns a text list of colour themes into objects and paints one of them into a style sheet.
 * LoadThemes cuts the list at its markers and builds a theme from each block that passes the colon
 * count. The two applyTo methods pair selectors and properties with colour positions, and apply
 * has CSSengine parse the sheet, set those values and write it back.
 */
#include "reports/web/styles/cssTheme.h"

#include "reports/web/styles/CSSengine.h"

namespace {

const QString kMarker = QStringLiteral("Theme Name:");

} // namespace

cssTheme::cssTheme(const QString &block) {
  const QStringList lines = block.split(QLatin1Char('\r'));
  name = lines.value(0).trimmed().replace(QLatin1String("&"), QLatin1String("&&"));
  for (int i = 1; i < lines.size(); ++i) {
    const QString &line = lines[i];
    const int first = line.indexOf(QLatin1Char(':'));
    if (first < 0)
      continue;
    const int second = line.indexOf(QLatin1Char(':'), first + 1);
    // A length of -1 takes the rest of the line, so "Title: #112233" and "Title: #112233: note"
    // both give "#112233".
    colors.append(line.mid(first + 1, second < 0 ? -1 : second - first - 1).trimmed());
  }
}

QList<cssTheme> cssTheme::LoadThemes(const QString &listText) {
  QString text = listText;
  text.replace(QLatin1String("\r\n"), QLatin1String("\r")).replace(QLatin1Char('\n'), QLatin1Char('\r'));
  QList<cssTheme> themes;
  const QStringList blocks = text.split(kMarker);
  // Block 0 is whatever stands before the first marker, so it is no theme.
  for (int i = 1; i < blocks.size(); ++i)
    if (blocks[i].count(QLatin1Char(':')) == 6)
      themes.append(cssTheme(blocks[i]));
  return themes;
}

bool cssTheme::apply(QString &sheet, const QList<Target> &targets) const {
  CSSengine model;
  model.LoadStylesFromText(sheet);
  bool changed = false;
  for (const Target &t : targets)
    changed |=
        model.ReplaceStyleValue(QLatin1String(t.selector), QLatin1String(t.property), colors.value(t.color));
  // Saving lays out the whole sheet afresh, so it is skipped when no target was found.
  if (changed)
    sheet = model.SaveStylesToString();
  return changed;
}

bool cssTheme::applyToReportSheet(QString &sheet) const {
  // A selector must equal a rule's whole name, so the sortable links need entries beside the plain
  // headings.
  return apply(sheet, {
                          {".title", "color", 0},
                          {".title", "background-color", 1},
                          {".date", "color", 0},
                          {".tableheadings", "color", 2},
                          {"table.sortable a.tableheadings", "color", 2},
                          {".tableheadings", "background-color", 3},
                          {"table.sortable a.tableheadings", "background-color", 3},
                          {".sortcolumn", "color", 4},
                          {".sortcolumn", "background-color", 5},
                      });
}

bool cssTheme::applyToBracketSheet(QString &sheet) const {
  return apply(sheet, {{"TH", "color", 2}, {"TH", "background-color", 3}});
}
