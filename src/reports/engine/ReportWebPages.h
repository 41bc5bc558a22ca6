#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class ReportManager;

// The web output of a pool's reports: the file names of their pages, the report menus, the date
// and title lines, and the pages themselves, filled into the pool's report template. Reports
// are numbered as in ReportManager, whose definitions and tables the pages show.
class ReportWebPages {
public:
  explicit ReportWebPages(ReportManager &reports);
  ReportWebPages(const ReportWebPages &) = delete;
  ReportWebPages &operator=(const ReportWebPages &) = delete;

  // ---- web page pieces ----
  static const QString &reportMenuForm();
  // The file name of a report's page (from 1) or sub-report (-1 counts as 0); a base name
  // (a chosen file's name) replaces the report's name. A link report's name is its link.
  QString GetReportLinkName(int report, int page, int subreport, const QString &baseName) const;
  QString GetSubreportLinkName(int report, int subreport) const;
  // The pool's own copy of a template or style sheet, else the program's.
  QString GetTemplateContents(const QString &fileName) const;
  // Offers to set aside a report template older than the page title place.
  void CheckForLatestReportTemplate();
  // Deletes a template file from the program's data folder; a name that is not a plain file
  // name is refused. True when a file was deleted.
  bool DeleteTemplate(const QString &fileName);
  // Fills the first "#date#" and "#web_title#" of a page text.
  QString GetTitleAndDateString(const QString &page) const;
  QString Get_HTML_Report_Menu(int report) const;
  QString Get_HTML_Subreport_Menu(int report, int subreport) const;
  // The date line and the pool title line of a page, escaped for HTML.
  QString dateLine() const;
  QString webTitleLine() const;
  // A report's file name base: its web-safe name, never empty and never the same as an
  // earlier report's (such names get "_" and the report number).
  QString webBase(int report) const;

  // Holds every report's file name base and the report menu's entries while it lives: each
  // page names every report in its menu, and working the names out anew for every page made a
  // site's cost grow with the fourth power of its report count. Nothing may rename, add,
  // remove, publish or reorder reports meanwhile. One inside another holds nothing more.
  class NamesHeld {
  public:
    explicit NamesHeld(const ReportWebPages &pages);
    ~NamesHeld();
    NamesHeld(const NamesHeld &) = delete;
    NamesHeld &operator=(const NamesHeld &) = delete;

  private:
    const ReportWebPages &pages_;
    bool owner_ = false;
  };

  // The current time; tests fix it.
  std::function<QDateTime()> clock;

  // ---- web report pages ----
  // Writes the pages of a report or sub-report: into a folder under their own names, or, for
  // a chosen file, that file and its further pages beside it. A link report writes nothing.
  // False when a page could not be written (why in *error); pages written before stay. The pool
  // is held busy meanwhile.
  bool CreateWebReport(const QString &target, int report, int rowsPerPage, int subreport,
                       QString *error = nullptr);
  QString CreateWebReportOnePage(int report, int firstRow, int lastRow, int subreport);
  QString CreatePageLinks(int current, int pages, const QString &baseName) const;
  QString Add_CSS_Styles(const QString &page) const;

private:
  struct PageHead;
  PageHead makeHead(int report, int subreport);
  void groupedPartner(PageHead &head);
  QString tablePage(const PageHead &head, int firstRow, int lastRow, const QString &links);
  // A page around the table's rows from firstRow on, made before.
  QString tablePageOf(const PageHead &head, QString body, int firstRow, const QString &links) const;
  QString textPage(const PageHead &head) const;
  QString fillPage(const PageHead &head, const QString &body, const QString &links, bool everyLinks) const;
  QString pageLinks(int current, int pages, const std::function<QString(int)> &nameOf) const;
  static QString menuWithOptions(const QList<QStringView> &options);
  QStringList webBases() const;

  // The report menu's entries, every one unselected, one after the other; a page's menu is
  // these with its own report's entry marked.
  struct MenuEntry {
    int report = 0;
    QString link;
    QString name;
    qsizetype begin = 0;
    qsizetype end = 0;
  };
  struct Menu {
    QList<MenuEntry> entries;
    QString options;
  };
  struct Held {
    QStringList bases;
    Menu menu;
  };
  Menu menuEntries() const;

  ReportManager &rm_;
  mutable std::unique_ptr<Held> held_;
};
