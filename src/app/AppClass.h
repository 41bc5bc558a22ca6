#pragma once

#include "ui/window/ApplicationCommands.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class DocumentWindows;

// The one application object: its document events and the commands that work without a pool.
class AppClass : public QObject, public ApplicationCommands {
  Q_OBJECT
public:
  AppClass();
  ~AppClass() override;

  // The platform's application events.
  void Event_Close();
  void Event_NewDocument();
  void Event_Open();
  void Event_OpenDocument(const QString &file);
  // Files a later start of the program handed over: each opens, or its window comes forward;
  // with none, the program itself comes forward (with a new pool when no window is left).
  void Event_FilesHandedOver(const QStringList &files);

  // Application-level menu handlers.
  void _AppleAbout_Action();
  void _FileNew_Action();
  void _FileOpen_Action();
  void _FileOpenPreviousVersions_Action();
  void _OpenRecentClearMenu_Action();
  void _WindowBringAlltoFront_Action();
  void ConstructDatabaseMenuItem();

  void MenuAction_FileNew();
  void MenuAction_FileOpen();
  void MenuAction_FileOpenPrevVers();

  // ---- ApplicationCommands ----
  void newPool() override { MenuAction_FileNew(); }
  void openPool() override { MenuAction_FileOpen(); }
  void addRecentFile(const QString &path) override;

  // The platform's open-document operation: raises the open-document event for the file.
  void OpenDocument(const QString &file);

  QString shortVersion() const;

  // The pool windows: main windows unless replaced.
  DocumentWindows &documents() const { return *documents_; }
  void setDocuments(std::unique_ptr<DocumentWindows> documents);

  // The open dialog (title, start folder, dialog filter text) -> chosen file or empty; tests
  // replace it.
  using FileChooser = std::function<QString(const QString &, const QString &, const QString &)>;
  void setFileChooser(FileChooser chooser) { chooseFile_ = std::move(chooser); }
  // The about box; the common dialogs replace the plain one.
  void setAboutBox(std::function<void()> about) { about_ = std::move(about); }

private:
  void OpenApplication();
  QWidget *openChosenFile(const QString &title, const QString &filter);

  std::unique_ptr<DocumentWindows> documents_;
  FileChooser chooseFile_;
  std::function<void()> about_;
};

// The application object, or nullptr before start-up made it.
AppClass *App();

// Start-up, in the order the program comes up: file types, the application object with the
// main menu bar, the application-level menu handlers.
void _Startup();
void _InitFileTypes();
void _NewAppInstance();
void _ApplicationAddMenuHandlers();
// After start-up: the open event, then one open-document event per file given, or the
// new-document event when none was.
void _RaiseLaunchEvents(const QStringList &files);
// At quit: the close event, then the shared objects are released.
void _Shutdown();
