/*
 * Shows one HTML page in a modal window and blocks the caller until the user dismisses it.
 * HTMLPreview::show drives the sequence: it makes a base file, restores the stored bounds, loads
 * the page, waits in a nested event loop, then stores the bounds and destroys the window. Two
 * flags steer the window: CancelLoadingPage turns on once the page has loaded, and CloseMe turns
 * on at dismissal, which is what lets a later close through.
 */
#include "wViewer.h"

#include "base/CommandIds.h"
#include "model/PoolSettings.h"
#include "ui/controls/WindowPlacement.h"

#include "PreviewFiles.h"
#include "WebViewer.h"
#include "base/Feedback.h"
#include "model/FileClass.h"
#include "ui/window/MenuItems.h"

#include <QCloseEvent>
#include <QEventLoop>
#include <QFile>
#include <QPointer>
#include <QPushButton>
#include <QShortcut>

wViewer::wViewer(QWidget *parent) : WindowMenuWindow(parent) {
  setObjectName(QStringLiteral("wViewer"));
  setWindowTitle(QStringLiteral("Preview"));
  setMinimumSize(64, 64);
  setMaximumSize(32000, 32000);
  auto *form = new QWidget(this);
  setCentralWidget(form);
  form->installEventFilter(this);
  resize(540, 480);

  m_htmlPreview = new WebViewer(WebViewer::Content::PoolPreview, form);
  m_htmlPreview->setObjectName(QStringLiteral("htmlPreview"));
  m_htmlPreview->CancelLoad = [this](const QUrl &address, bool) { return htmlPreview_CancelLoad(address); };
  // Set only on completion, so the page's own first load is let through and later navigations are
  // cancelled.
  connect(m_htmlPreview, &WebViewer::DocumentComplete, this, [this] { CancelLoadingPage = true; });

  m_bDone = new QPushButton(QStringLiteral("Done"), form);
  m_bDone->setObjectName(QStringLiteral("bDone"));
  m_bDone->setDefault(true);
  m_bDone->setAutoDefault(true);
  connect(m_bDone, &QPushButton::clicked, this, &wViewer::dismiss);
  // Done is the window's default button: Return and Enter press it.
  for (int key : {Qt::Key_Return, Qt::Key_Enter})
    connect(new QShortcut(QKeySequence(key), this), &QShortcut::activated, m_bDone, &QPushButton::click);

  // Printing the shown page is not offered: the button stays inert.
  m_bPrint = new QPushButton(QStringLiteral("Print"), form);
  m_bPrint->setObjectName(QStringLiteral("bPrint"));
}

bool wViewer::htmlPreview_CancelLoad(const QUrl &) {
  return CancelLoadingPage;
}

void wViewer::loadPage(const QString &html, const QUrl &baseFile) {
  m_htmlPreview->setHtml(html, baseFile);
}

void wViewer::dismiss() {
  // Must be set before the signal: the opener closes the window once its loop ends, and
  // requestClose grants that only with CloseMe set.
  CloseMe = true;
  hide();
  emit dismissed();
}

void wViewer::showModalAndWait() {
  setWindowModality(Qt::ApplicationModal);
  QEventLoop loop;
  connect(this, &wViewer::dismissed, &loop, &QEventLoop::quit);
  // If the window is destroyed while it waits, dismissed may not come, and this ends the loop
  // instead.
  connect(this, &QObject::destroyed, &loop, &QEventLoop::quit);
  WindowPlacement::placeForShowing(*this);
  show();
  raise();
  loop.exec();
}

bool wViewer::onMenuCommand(const QString &itemName) {
  if (itemName == Cmd::FileClose) {
    dismiss();
    return true;
  }
  return m_htmlPreview->handleEditCommand(itemName);
}

void wViewer::EnableMenuItems() {
  if (QAction *close = MenuItems::FileClose())
    close->setEnabled(true);
}

bool wViewer::requestClose() {
  // The first request, such as one from the title bar, is turned into a dismissal and refused, so
  // the window outlives it and its bounds can still be read.
  if (CloseMe)
    return true;
  dismiss();
  return false;
}

void wViewer::closeEvent(QCloseEvent *event) {
  if (requestClose())
    event->accept();
  else
    event->ignore();
}

bool wViewer::eventFilter(QObject *watched, QEvent *event) {
  if (watched == centralWidget() && event->type() == QEvent::Resize)
    layOut();
  return WindowMenuWindow::eventFilter(watched, event);
}

// The form's controls keep their distances to the edges they are held to.
void wViewer::layOut() {
  // In a 540 by 480 form the page is 500 by 414 and ends at y 428, 12 above the buttons; Print
  // spans x 348 to 428, and Done starts at 440.
  const int w = centralWidget()->width(), h = centralWidget()->height();
  m_htmlPreview->setGeometry(20, 14, w - 40, h - 66);
  m_bDone->setGeometry(w - 100, h - 40, 80, 20);
  m_bPrint->setGeometry(w - 192, h - 40, 80, 20);
}

namespace {

void tellCaution(const QString &message) {
  Question question;
  question.message = message;
  question.icon = FeedbackIcon::Caution;
  Feedback::instance().ask(question);
}

} // namespace

bool HTMLPreview::show(const QString &pageText, FileClass &poolStore, QWidget *parent,
                       const QString &cannotWriteMessage) {
  const QString baseFile = PreviewFiles::createBaseFile();
  if (baseFile.isEmpty() && !cannotWriteMessage.isEmpty()) {
    tellCaution(cannotWriteMessage);
    return false;
  }
  if (baseFile.isEmpty() || !QFile::exists(baseFile)) {
    tellCaution(QLatin1String(kCannotLaunchMessage));
    return false;
  }
  QPointer<wViewer> viewer = new wViewer(parent);
  const QString key = PoolSettings::kHTMLViewerWindow;
  QRect bounds = viewer->geometry();
  if (poolStore.GetWindow(key, bounds))
    viewer->setGeometry(bounds);
  viewer->loadPage(pageText, QUrl::fromLocalFile(baseFile));
  viewer->showModalAndWait();
  // The pointer is null if the window was destroyed during the wait; its bounds are then not
  // stored.
  if (viewer)
    poolStore.SetWindow(key, viewer->geometry());
  // Removed only after the wait, since the shown page has this file as its base address.
  QFile::remove(baseFile);
  if (viewer) {
    viewer->close();
    delete viewer;
  }
  return true;
}
