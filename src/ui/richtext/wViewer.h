#pragma once

#include "ui/window/WindowMenuWindow.h"

class QPushButton;
class FileClass;
class WebViewer;

// A window that shows one HTML page handed to it as text and nothing else: once the page
// has loaded, every further navigation is refused. Dismissing it only hides it; its opener
// stores its bounds and then closes it.
class wViewer : public WindowMenuWindow {
  Q_OBJECT
public:
  explicit wViewer(QWidget *parent = nullptr);

  WebViewer *htmlPreview() const { return m_htmlPreview; }
  QPushButton *bDone() const { return m_bDone; }
  QPushButton *bPrint() const { return m_bPrint; }

  bool CancelLoadingPage = false;
  bool CloseMe = false;

  void loadPage(const QString &html, const QUrl &baseFile);
  // Shows the window modally and returns once the user has dismissed it.
  void showModalAndWait();
  // A close request whatever its source: granted only once CloseMe is set.
  bool requestClose();

signals:
  void dismissed();

protected:
  // FileClose and the viewer's Edit items.
  bool onMenuCommand(const QString &itemName) override;
  void EnableMenuItems() override;
  void closeEvent(QCloseEvent *event) override;
  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  void dismiss();
  void layOut();
  bool htmlPreview_CancelLoad(const QUrl &address);

  WebViewer *m_htmlPreview;
  QPushButton *m_bDone;
  QPushButton *m_bPrint;
};

// The three previews (scoring help, e-mail help, style sample) open through here.
namespace HTMLPreview {
inline const char *const kCannotLaunchMessage = "The HTML Viewer could not be launched. ";
// Shows a page modally over `parent`, at the bounds kept in the pool document, and stores
// them again afterwards. False when the viewer could not be launched (the user was told).
// An opener that reports its own error when the page's base file cannot be written gives
// that message as `cannotWriteMessage`; without one the user hears that the viewer could
// not be launched.
bool show(const QString &pageText, FileClass &poolStore, QWidget *parent = nullptr,
          const QString &cannotWriteMessage = {});
} // namespace HTMLPreview
