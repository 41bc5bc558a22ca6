#include "WebViewer.h"
#include "base/CommandIds.h"

#include <QCoreApplication>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>

namespace {

class GuardedPage : public QWebEnginePage {
public:
  GuardedPage(QWebEngineProfile *profile, WebViewer *viewer)
      : QWebEnginePage(profile, viewer), m_viewer(viewer) {}

protected:
  bool acceptNavigationRequest(const QUrl &url, NavigationType, bool isMainFrame) override {
    return !(m_viewer->CancelLoad && m_viewer->CancelLoad(url, isMainFrame));
  }
  // Links that ask for a new window open nothing: no other window or browser is started.
  QWebEnginePage *createWindow(WebWindowType) override { return nullptr; }

private:
  WebViewer *m_viewer;
};

} // namespace

QWebEngineProfile *WebViewer::profileFor(Content content) {
  // Off the record: nothing a viewed page sets is kept on disk. One per kind, for the life
  // of the program, so previews and documentation never share cookies or caches.
  static QWebEngineProfile *preview = nullptr;
  static QWebEngineProfile *documentation = nullptr;
  QWebEngineProfile *&profile = content == Content::PoolPreview ? preview : documentation;
  if (!profile) {
    profile = new QWebEngineProfile(QCoreApplication::instance());
    if (content == Content::PoolPreview) {
      QWebEngineSettings *settings = profile->settings();
      settings->setAttribute(QWebEngineSettings::JavascriptEnabled, false);
      settings->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
      settings->setAttribute(QWebEngineSettings::PluginsEnabled, false);
      settings->setAttribute(QWebEngineSettings::AutoLoadIconsForPage, false);
    }
  }
  return profile;
}

WebViewer::WebViewer(Content content, QWidget *parent) : QWebEngineView(parent) {
  setPage(new GuardedPage(profileFor(content), this));
  connect(this, &QWebEngineView::loadFinished, this, [this](bool) { emit DocumentComplete(url()); });
  connect(this, &QWebEngineView::titleChanged, this, &WebViewer::TitleChanged);
}

bool WebViewer::handleEditCommand(const QString &menuItem) {
  static const QHash<QString, QWebEnginePage::WebAction> actions = {
      {Cmd::EditClear, QWebEnginePage::Unselect},
      {Cmd::EditCopy, QWebEnginePage::Copy},
      {Cmd::EditCut, QWebEnginePage::Cut},
      {Cmd::EditPaste, QWebEnginePage::Paste},
      {Cmd::EditSelectAll, QWebEnginePage::SelectAll},
  };
  const auto it = actions.find(menuItem);
  if (it == actions.end())
    return false;
  page()->triggerAction(*it);
  return true;
}
