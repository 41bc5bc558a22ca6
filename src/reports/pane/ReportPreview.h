#pragma once

#include <QObject>
#include <QString>

class QListWidget;
class QStackedWidget;
class ReportsPageHost;
class WebViewer;

// The HTML preview of the reports page: the selected report's web page written into this
// process's preview folder and shown in the report area in place of the report.
class ReportPreview : public QObject {
  Q_OBJECT
public:
  // The viewer joins `area` on the first preview; `reportList` keeps the keyboard's focus.
  ReportPreview(ReportsPageHost &page, QStackedWidget *area, QListWidget *reportList, QObject *parent);

  // Shows the selected report's page as the pool and the report's table stand now. While the
  // preview shows, the page calls it again after every change to the table (a new selection, a
  // comparison, a column moved or sorted); an unchanged page is not loaded again.
  void PreviewHTMLaction();
  // The preview box: a check shows the selected report's preview, a clear the report.
  void cbHtmlPreview_Action(bool checked);
  // Whether the report area shows the preview rather than the report.
  bool shown() const;
  WebViewer *htmlPreview() const { return htmlPreview_; }
  QString previewFile() const { return previewFile_; }
  // The tournament results' bracket page: what the results report publishes and previews.
  QString resultsBracketPage() const;

private:
  // Where the page goes: false (and the user told) when it could not be written.
  bool writePage(const QString &page);
  void showViewer();
  // A standings name link followed in the preview: the page it names exists only on the
  // published site (and the script page needs scripts the preview does not run), so the
  // entry's static bracket is written beside the preview under the name the link goes to.
  // False: not such a link, or nothing written.
  bool writeLinkedBracket(const QUrl &address);

  ReportsPageHost &page_;
  QStackedWidget *area_;
  QListWidget *reportList_;
  WebViewer *htmlPreview_ = nullptr; // made on the first preview
  QString previewFile_;
  QString shownPage_; // what the viewer was last given
};
