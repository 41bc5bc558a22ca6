#include "wBrowser.h"

#include "ui/controls/WindowPlacement.h"

#include "WebViewer.h"
#include "model/FileClass.h"

#include <QApplication>
#include <QEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>

namespace {

QToolButton *smallBevelButton(QWidget *parent, const char *name, const QString &helpTag,
                              QStyle::StandardPixmap face, int left) {
  auto *button = new QToolButton(parent);
  button->setObjectName(QLatin1String(name));
  button->setToolTip(helpTag);
  button->setIcon(parent->style()->standardIcon(face));
  button->setFocusPolicy(Qt::NoFocus);
  button->setGeometry(left, 12, 28, 24);
  return button;
}

} // namespace

wBrowser::wBrowser(const DocumentationSite &site, QWidget *parent) : WindowMenuWindow(parent), m_site(site) {
  setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint);
  setObjectName(QStringLiteral("wBrowser"));
  setWindowTitle(QStringLiteral("Browser"));
  setMinimumSize(64, 64);
  setMaximumSize(32000, 32000);
  auto *form = new QWidget(this);
  setCentralWidget(form);
  form->installEventFilter(this);
  resize(900, 640);

  m_bBack = smallBevelButton(form, "bBack", QStringLiteral("Back"), QStyle::SP_ArrowBack, 20);
  m_bForward = smallBevelButton(form, "bForward", QStringLiteral("Forward"), QStyle::SP_ArrowForward, 51);
  m_bHome = smallBevelButton(form, "bHome", QStringLiteral("Documentation Home"), QStyle::SP_DirHomeIcon, 82);

  QFont small = font();
  small.setPointSizeF(font().pointSizeF() > 0 ? font().pointSizeF() - 2 : 10);
  m_efUrl = new QLineEdit(form);
  m_efUrl->setObjectName(QStringLiteral("efUrl"));
  m_efUrl->setFont(small);
  m_bGo = new QPushButton(QStringLiteral("Go"), form);
  m_bGo->setObjectName(QStringLiteral("bGo"));
  m_bGo->setFont(small);
  m_bGo->setAutoDefault(false);

  m_hViewer = new WebViewer(WebViewer::Content::Documentation, form);
  m_hViewer->setObjectName(QStringLiteral("hViewer"));
  m_hViewer->CancelLoad = [this](const QUrl &address, bool isMainFrame) {
    return hViewer_CancelLoad(address, isMainFrame);
  };
  connect(m_hViewer, &WebViewer::DocumentComplete, this, &wBrowser::hViewer_DocumentComplete);
  // The title stays "Documentation Browser" whatever page is shown: TitleChanged is not followed.

  connect(m_efUrl, &QLineEdit::returnPressed, this, &wBrowser::efUrl_KeyDown);
  connect(m_bGo, &QPushButton::clicked, this, &wBrowser::bGo_Action);
  connect(m_bBack, &QToolButton::clicked, this, &wBrowser::bBack_Action);
  connect(m_bForward, &QToolButton::clicked, this, &wBrowser::bForward_Action);
  connect(m_bHome, &QToolButton::clicked, this, &wBrowser::bHome_Action);
}

wBrowser *wBrowser::openDocumentation(const FileClass &applicationPreferences, QWidget *parent) {
  const DocumentationSite site = DocumentationSite::fromSettings(applicationPreferences);
  auto *browser = new wBrowser(site, parent);
  browser->setAttribute(Qt::WA_DeleteOnClose);
  browser->efUrl()->setText(site.homePage());
  browser->homepage = site.homePage();
  browser->setWindowTitle(QStringLiteral("Documentation Browser"));
  browser->bGo()->hide();
  browser->efUrl()->hide();
  // Opened from the Help menu without a parent, so the window in front is its owner.
  WindowPlacement::placeForShowing(*browser, parent ? parent->window() : QApplication::activeWindow());
  browser->show();
  browser->bGo()->click();
  return browser;
}

void wBrowser::load(const QString &address) {
  m_hViewer->load(QUrl(address));
}

void wBrowser::efUrl_KeyDown() {
  if (!m_efUrl->text().isEmpty())
    load(m_efUrl->text());
}

void wBrowser::bGo_Action() {
  load(m_efUrl->text());
}

bool wBrowser::hViewer_CancelLoad(const QUrl &address, bool isMainFrame) {
  if (!m_site.allows(address))
    return true;
  // Inner frames of an allowed page are held to the same rule but are not steps of the walk.
  if (isMainFrame) {
    m_history.Add(address.toString());
    enableBackForward();
  }
  return false;
}

void wBrowser::hViewer_DocumentComplete(const QUrl &address) {
  m_history.prevAddressBar = address.toString();
}

void wBrowser::enableBackForward() {
  m_bBack->setEnabled(m_history.validBack());
  m_bForward->setEnabled(m_history.validFwd());
}

void wBrowser::bBack_Action() {
  // Until the first page has entered the history there is nothing to go back to.
  if (m_history.entries().isEmpty())
    return;
  load(m_history.Back());
  enableBackForward();
}

void wBrowser::bForward_Action() {
  if (m_history.entries().isEmpty())
    return;
  load(m_history.Fwd());
  enableBackForward();
}

void wBrowser::bHome_Action() {
  load(homepage);
}

bool wBrowser::onMenuCommand(const QString &itemName) {
  return m_hViewer->handleEditCommand(itemName);
}

bool wBrowser::eventFilter(QObject *watched, QEvent *event) {
  if (watched == centralWidget() && event->type() == QEvent::Resize)
    layOut();
  return WindowMenuWindow::eventFilter(watched, event);
}

// The form's controls keep their distances to the edges they are held to.
void wBrowser::layOut() {
  const int w = centralWidget()->width(), h = centralWidget()->height();
  m_efUrl->setGeometry(184, 14, w - 256, 22);
  m_bGo->setGeometry(w - 60, 15, 40, 18);
  m_hViewer->setGeometry(20, 47, w - 40, h - 67);
}
