#pragma once

#include <optional>

// What the desktop's session manager asks in the save request the program is answering: whether
// the session ends (a logout) or is only recorded (a checkpoint), and how far the program may
// turn to the user. Qt hands the request on (QGuiApplication::commitDataRequest) without either.
struct XsmpSaveRequest {
  enum class Interaction { Nothing, ErrorsOnly, Any };

  bool shutdown = true;
  Interaction interaction = Interaction::Any;

  // The request being answered, read from the session manager's message while its handler runs,
  // before anything reads on from the session's connection; nothing when there is none at hand
  // (no session manager, another platform than X's).
  static std::optional<XsmpSaveRequest> current();
  // Starts following the session's connection: once the application object, which opens it,
  // exists.
  static void watchConnections();
};
