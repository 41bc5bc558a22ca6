#pragma once

#include "app/DesktopLogout.h"
#include "app/TitleBarCloseFilter.h"

#include <QApplication>
#include <QString>

// The program's application object. An exception that escapes an event handler would end the
// program and take every open pool's unsaved work with it; here it ends only the event that
// raised it, and the user is told what failed.
class KestrovaApplication : public QApplication {
public:
  KestrovaApplication(int &argc, char **argv);

  bool notify(QObject *receiver, QEvent *event) override;

private:
  void reportFailure(const QString &what);

  bool reportPending_ = false;
  TitleBarCloseFilter titleBarClose_;
  DesktopLogout logout_{*this};
};
