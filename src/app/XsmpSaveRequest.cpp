#include "app/XsmpSaveRequest.h"

// X's headers define Bool, Status and True as macros: this file is kept out of the unity batches.
#include <X11/ICE/ICEconn.h>
#include <X11/ICE/ICElib.h>
#include <X11/SM/SM.h>
#include <X11/SM/SMproto.h>

#include <algorithm>
#include <vector>

namespace {

std::vector<IceConn> &connections() {
  static std::vector<IceConn> open;
  return open;
}

void follow(IceConn connection, IcePointer, Bool opening, IcePointer *) {
  std::vector<IceConn> &open = connections();
  if (opening)
    open.push_back(connection);
  else
    open.erase(std::remove(open.begin(), open.end(), connection), open.end());
}

} // namespace

void XsmpSaveRequest::watchConnections() {
  // ICE tells a new watcher of the connections already open, the session's among them.
  static const bool watching = IceAddConnectionWatch(follow, nullptr);
  (void)watching;
}

std::optional<XsmpSaveRequest> XsmpSaveRequest::current() {
  // The session library reads the request into the connection's input buffer and calls the
  // toolkit's handler with it there (ICE's IceReadMessageHeader, a macro of its public headers,
  // so that place is fixed): until something reads on from the connection, the buffer holds it.
  for (IceConn connection : connections()) {
    const auto *message = reinterpret_cast<const smSaveYourselfMsg *>(connection->inbuf);
    if (!message || message->minorOpcode != SM_SaveYourself)
      continue;
    // Its length, in eight-byte units after the header, is one in either byte order.
    if (message->length != 1 && message->length != 0x01000000u)
      continue;
    if (message->saveType > SmSaveBoth || message->shutdown > 1 ||
        message->interactStyle > SmInteractStyleAny || message->fast > 1)
      continue;
    XsmpSaveRequest request;
    request.shutdown = message->shutdown != 0;
    request.commitsData = message->saveType != SmSaveLocal;
    request.interaction = message->interactStyle == SmInteractStyleAny      ? Interaction::Any
                          : message->interactStyle == SmInteractStyleErrors ? Interaction::ErrorsOnly
                                                                            : Interaction::Nothing;
    return request;
  }
  return std::nullopt;
}
