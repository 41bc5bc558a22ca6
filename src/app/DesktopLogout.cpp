#include "app/DesktopLogout.h"

#include "app/XsmpSaveRequest.h"
#include "base/InputHold.h"
#include "base/WorkUnderWay.h"
#include "mainwindow/MainWindow.h"
#include "ui/window/MenuBars.h"

#include <QApplication>
#include <QSessionManager>
#include <QThread>
#include <QWidget>

#include <optional>

namespace {

// Why the program cannot ask now: a question asked here would run inside the loop of the
// question, dialog or wait already up, or inside a turn that work handed out. Empty when it can.
QString whyNotNow() {
  if (InputHold::active() || WorkUnderWay::inTurn())
    return QStringLiteral("The logout was cancelled while the program is busy: wait until the current "
                          "operation has finished, then log out again.");
  const QWidget *up = QApplication::activeModalWidget();
  if (up && up->inherits("QMessageBox"))
    return QStringLiteral(
        "The logout was cancelled while a question is up: answer the question first, then log out again.");
  if (up || QGuiApplication::modalWindow())
    return QStringLiteral(
        "The logout was cancelled while a dialog is open: close the dialog first, then log out again.");
  // The program's own loop is the first; another runs beneath for something that waits.
  if (QThread::currentThread()->loopLevel() > 1)
    return QStringLiteral("The logout was cancelled while the program is busy: wait until the current "
                          "operation has finished, then log out again.");
  return {};
}

void sayOnEveryPool(const QString &text) {
  for (MainWindow *window : MainWindow::windows())
    window->showStatus(text);
}

// Where the manager lets the program ask nothing, nothing is saved: a pool is the user's to
// save, and a save the user never chose may write over the copy the user meant to keep. The
// request is answered at once, as failed when a pool has changes, for they go with the session.
// Where the manager lets the program tell of errors alone, that failure cancels the logout.
void answerWithoutAsking(QSessionManager &manager, XsmpSaveRequest::Interaction interaction) {
  bool unsaved = false;
  for (MainWindow *window : MainWindow::windows()) {
    if (window->document().Saved())
      continue;
    unsaved = true;
    window->showStatus(
        interaction == XsmpSaveRequest::Interaction::ErrorsOnly
            ? QStringLiteral(
                  "The logout was cancelled: the desktop let the program ask nothing, and this pool "
                  "has changes that are not saved. Save them, then log out again.")
            // Read once the session goes on after all: its manager showed the failed save.
            : QStringLiteral("The desktop's logout let the program ask nothing: the changes to this pool "
                             "were not saved. Save them before the session ends."));
  }
  if (unsaved)
    manager.cancel();
}

void closeMenus() {
  for (QWidget *window : QApplication::topLevelWidgets())
    if (window->isVisible() && window->windowType() == Qt::Popup)
      window->close();
}

} // namespace

DesktopLogout::DesktopLogout(QGuiApplication &app) {
  XsmpSaveRequest::watchConnections();
  // The request is answered when the handler returns: the questions are asked inside it. A logout
  // that asks for the session's state alone ends the program all the same, and asks the same.
  connect(
      &app, &QGuiApplication::commitDataRequest, this,
      [this](QSessionManager &manager) { answer(manager, true); }, Qt::DirectConnection);
  connect(
      &app, &QGuiApplication::saveStateRequest, this,
      [this](QSessionManager &manager) { answer(manager, false); }, Qt::DirectConnection);
}

void DesktopLogout::answer(QSessionManager &manager, bool commitRequested) {
  // Read first: the message is at hand only until something reads on from the connection. A
  // request not read is taken for a logout, and the manager's answer to the program's asking
  // tells whether it may ask.
  const std::optional<XsmpSaveRequest> read = XsmpSaveRequest::current();
  const XsmpSaveRequest request = read.value_or(XsmpSaveRequest{});
  // A checkpoint records the session and closes nothing: there is nothing to ask. A request for
  // both the data and the state was answered at the first.
  if (!request.shutdown || request.commitsData != commitRequested)
    return;
  if (request.interaction == XsmpSaveRequest::Interaction::Nothing) {
    answerWithoutAsking(manager, request.interaction);
    return;
  }
  if (const QString why = whyNotNow(); !why.isEmpty()) {
    sayOnEveryPool(why);
    manager.cancel();
    return;
  }
  if (request.interaction == XsmpSaveRequest::Interaction::ErrorsOnly) {
    answerWithoutAsking(manager, request.interaction);
    return;
  }
  if (!manager.allowsInteraction()) {
    // The manager called the logout off while the program waited for its turn to ask.
    if (!read)
      answerWithoutAsking(manager, XsmpSaveRequest::Interaction::Nothing);
    return;
  }
  // The wait for the manager's word let the user act meanwhile.
  if (const QString why = whyNotNow(); !why.isEmpty()) {
    sayOnEveryPool(why);
    manager.cancel();
    return;
  }
  closeMenus();
  if (!MenuRouter::askBeforeLogout()) {
    // The interaction ends with the cancel, when the handler returns: a release first would end
    // it as agreed.
    manager.cancel();
    return;
  }
  manager.release();
}
