#pragma once

#include <optional>

// What the desktop's session manager asks in the save request the program is answering: whether
// the session ends (a logout) or is only recorded (a checkpoint), how far the program may turn to
// the user, and whether its data is asked for. Qt hands the request on
// (QGuiApplication::commitDataRequest, and saveStateRequest where the data is not asked for)
// without any of them.
struct XsmpSaveRequest {
  enum class Interaction { Nothing, ErrorsOnly, Any };

  bool shutdown = true;
  Interaction interaction = Interaction::Any;
  // False where the manager asks for the session's state alone ("local"): Qt then hands the
  // request on as saveStateRequest only.
  bool commitsData = true;

  // The request being answered, read from the session manager's message while its handler runs,
  // before anything reads on from the session's connection; nothing when there is none at hand
  // (no session manager, another platform than X's).
  static std::optional<XsmpSaveRequest> current();
  // Starts following the session's connection: once the application object, which opens it,
  // exists.
  static void watchConnections();
};
