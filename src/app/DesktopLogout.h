#pragma once

#include <QObject>

class QGuiApplication;
class QSessionManager;

// A desktop logout is a close of every pool: the session manager's save request asks what Quit
// asks (each changed pool, each upload, send or transfer under way) where the manager lets the
// program ask, and a Cancel cancels the logout. What a logout keeps where the manager lets the
// program ask nothing, or comes while a question is up or work holds the program: README.md,
// "When the desktop logs out".
class DesktopLogout : public QObject {
public:
  explicit DesktopLogout(QGuiApplication &app);

private:
  void answer(QSessionManager &manager, bool commitRequested);
};
