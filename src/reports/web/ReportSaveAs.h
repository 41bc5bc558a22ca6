#pragma once

#include <QString>

#include <functional>

class PoolDocument;
class ReportManager;

// Saves the report selected in the reports pane as one file of the user's choosing: a web
// page, tab-delimited text (also under the Excel ending), space-delimited text or report XML,
// by the ending of the chosen name. Files are written whole or not at all (AtomicFile); a
// file that cannot be written keeps its old copy and the user is told why.
class ReportSaveAs {
public:
  enum class Format { None, WebPage, TabText, SpaceText, Xml };

  // The default folder is where the choice starts while the pool names none.
  ReportSaveAs(PoolDocument &doc, ReportManager &rc, const QString &defaultFolder);

  // The format by the text after the last dot of a file name, in any letter case: "htm" and
  // "html" a web page, "txt" and "xls" tab-delimited, "prn" space-delimited, "xml" XML.
  static Format formatOf(const QString &fileName);
  // The report file types for the save dialog, the type of the extension first; empty for an
  // extension that names none of them.
  static QString GetLastFilter(const QString &extension);

  // The whole save of the selected report; false when nothing was written.
  bool ReportsSaveAsAction();

  // The save dialog: start folder, suggested name, file-type filter -> chosen path, empty
  // when cancelled.
  std::function<QString(const QString &folder, const QString &name, const QString &filter)> chooseFile;
  // The static bracket page of the results entry (the tournament results report).
  std::function<QString()> resultsBracketPage;
  // Opens a folder in the file browser, false when none could; the desktop's own unless set.
  std::function<bool(const QString &folder)> showFolderInBrowser;

  // After a save: true when its folder was to be shown but no file manager could.
  bool folderNotShown() const { return folderNotShown_; }

private:
  bool saveText(int report, Format format, const QString &path);
  bool saveWebPage(int report, const QString &path);
  bool saveXml(int report, const QString &path);
  // Writes a text to the chosen file and records its folder; false (after telling) on failure.
  bool writeOut(const QString &path, const QString &text);
  void rememberFolder(const QString &path);
  void showFolderOf(const QString &path);
  void tellFailure(const QString &path, const QString &why) const;
  bool customText(int report) const;

  PoolDocument &doc_;
  ReportManager &rc_;
  QString defaultFolder_;
  bool folderNotShown_ = false;
};
