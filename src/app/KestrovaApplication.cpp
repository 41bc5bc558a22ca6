#include "app/KestrovaApplication.h"

#include "base/Feedback.h"

#include <QTimer>
#include <QtGlobal>

#include <exception>

KestrovaApplication::KestrovaApplication(int &argc, char **argv) : QApplication(argc, argv) {}

bool KestrovaApplication::notify(QObject *receiver, QEvent *event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (const std::exception &e) {
    reportFailure(QString::fromLocal8Bit(e.what()));
  } catch (...) {
    reportFailure(QString());
  }
  return false;
}

void KestrovaApplication::reportFailure(const QString &what) {
  qWarning("An event handler failed: %s",
           qPrintable(what.isEmpty() ? QStringLiteral("unknown error") : what));
  // The notice waits for the event loop: a modal box must not open in the middle of the
  // dispatch that failed (a paint, a key press), and failures that come in a burst (the same
  // handler on every repaint) are told once.
  if (reportPending_)
    return;
  reportPending_ = true;
  QTimer::singleShot(0, this, [this, what] {
    Feedback::instance().notify(
        QStringLiteral("The last action could not be completed."),
        (what.isEmpty() ? QString() : QStringLiteral("Reason: %1\n\n").arg(what)) +
            QStringLiteral("Your pools are still open; save your work before going on."));
    reportPending_ = false;
  });
}
