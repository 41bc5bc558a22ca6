#pragma once

#include "DocumentationSite.h"
#include "ui/controls/text/HistoryClass.h"

#include "ui/window/WindowMenuWindow.h"

class QLineEdit;
class QPushButton;
class QToolButton;
class FileClass;
class WebViewer;

// A small browser for the program's online documentation that keeps the user on the
// documentation site: any other navigation, a link included, is refused and goes nowhere.
class wBrowser : public WindowMenuWindow {
  Q_OBJECT
public:
  explicit wBrowser(const DocumentationSite &site, QWidget *parent = nullptr);

  // Help > Documentation: a new browser on the documentation home page.
  static wBrowser *openDocumentation(const FileClass &applicationPreferences, QWidget *parent = nullptr);

  QLineEdit *efUrl() const { return m_efUrl; }
  QPushButton *bGo() const { return m_bGo; }
  WebViewer *hViewer() const { return m_hViewer; }
  HistoryClass &URLhistory() { return m_history; }
  QToolButton *bForward() const { return m_bForward; }
  QToolButton *bBack() const { return m_bBack; }
  QToolButton *bHome() const { return m_bHome; }

  QString homepage;

  void bGo_Action();
  void bBack_Action();
  void bForward_Action();
  void bHome_Action();

protected:
  // The viewer's Edit items.
  bool onMenuCommand(const QString &itemName) override;
  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  void efUrl_KeyDown();
  bool hViewer_CancelLoad(const QUrl &address, bool isMainFrame);
  void hViewer_DocumentComplete(const QUrl &address);
  void enableBackForward();
  void load(const QString &address);
  void layOut();

  DocumentationSite m_site;
  HistoryClass m_history;
  QToolButton *m_bBack;
  QToolButton *m_bForward;
  QToolButton *m_bHome;
  QLineEdit *m_efUrl;
  QPushButton *m_bGo;
  WebViewer *m_hViewer;
};
