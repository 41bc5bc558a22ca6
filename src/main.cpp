#include "app/AppClass.h"
#include "app/KestrovaApplication.h"
#include "app/SingleInstance.h"
#include "ui/dialogs/GuiFeedback.h"
#include "ui/dialogs/wAbout.h"
#include "ui/dialogs/wProgressBar.h"
#include "ui/richtext/wTextEdit.h"
#include "ui/window/MenuBars.h"

#include <QApplication>

#include <unistd.h>

int main(int argc, char *argv[]) {
  // Chromium's sandbox refuses to start as root; only then do we turn it off.
  if (geteuid() == 0)
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
  KestrovaApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Kestrova"));
  QApplication::setApplicationVersion(QStringLiteral("2015.1"));
  QApplication::setDesktopFileName(QStringLiteral("org.kestrova.Kestrova"));
  // Each file named on the command line is an open-document request, as a double-click on a
  // pool in the file manager gives. When the program already runs, the request goes there.
  QStringList files = QCoreApplication::arguments().mid(1);
  files.removeIf([](const QString &arg) { return arg.startsWith(QLatin1Char('-')); });
  SingleInstance instance;
  if (instance.start(files) == SingleInstance::Role::HandedOff)
    return 0;

  // Questions and progress raised inside the logic show as real dialogs from here on, and the
  // font fields open the fonts palette.
  GuiFeedback::installForApplication();
  wTextEdit::install();
  // The application object: pools open in main windows, with the bracket on their first page.
  _Startup();
  App()->setAboutBox([] {
    wAbout about;
    about.ShowModal();
    about.Close();
  });
  QObject::connect(&app, &QCoreApplication::aboutToQuit, [] { _Shutdown(); });
  QObject::connect(&instance, &SingleInstance::filesRequested, App(), &AppClass::Event_FilesHandedOver);
  _RaiseLaunchEvents(files);
  return QApplication::exec();
}
