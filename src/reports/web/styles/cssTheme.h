#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// One colour theme of the bundle's theme list: a name and six colours, by position the title
// text, title background, heading text, heading background, sort-column text and sort-column
// background.
class cssTheme {
public:
  cssTheme() = default;
  // One block of the list, the text after its "Theme Name:" marker.
  explicit cssTheme(const QString &block);

  QStringList colors;
  // As a menu shows it: every "&" doubled.
  QString name;

  bool usable() const { return colors.size() == 6; }

  // The themes of a theme list, in list order; blocks without exactly six colons are skipped.
  static QList<cssTheme> LoadThemes(const QString &listText);

  // Writes the theme's colours into a report sheet or a bracket sheet (sheet text in, sheet
  // text out). A sheet that has none of the themed declarations comes back unchanged, byte for
  // byte; false then.
  bool applyToReportSheet(QString &sheet) const;
  bool applyToBracketSheet(QString &sheet) const;

private:
  struct Target {
    const char *selector;
    const char *property;
    int color; // position in `colors`, from 0
  };
  bool apply(QString &sheet, const QList<Target> &targets) const;
};
