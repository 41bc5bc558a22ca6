// Aborting an operation: the session is brought back in step with the server before anything
// else is sent.
#include "ftp/engine/FTPSocket.h"

#include "ftp/engine/TransferSocket.h"

#include <utility>

void FTPSocket::Abort(bool dropSequence) {
  if (!myBusy) {
    emit AbortSuccess();
    return;
  }
  if (dropSequence)
    mySequence.reset();
  if (myAborted)
    return;
  myAborted = true;
  if (myAction && mySequence) {
    // The sequence goes on after the abort; it hears of the dropped action as a failed one.
    myAbortedAction = myAction;
    myAbortedAction->FailWith(std::make_shared<FTPResponse>(0, QStringLiteral("Aborted"), false));
  }
  myAction.reset();
  const bool transferRunning = myTransferOpen;
  // Whatever the server answers until it is back in step must not touch what comes next.
  cachedResponse.reset();
  myType.clear();
  // RFC 959: ABOR ends a transfer in progress; the server answers the transfer command
  // (426 or 226) and then the ABOR itself. Every other owed reply is waited for as well.
  // Not every server answers the aborted transfer: Pure-FTPd over TLS leaves a transfer whose
  // data connection broke unanswered and replies only to ABOR. Replies come in order, so the
  // reply to a NOOP behind the ABOR shows that nothing older is still to come. The NOOP waits
  // for the first final reply: Pure-FTPd, while still sending, reads the control connection in
  // one piece and drops whatever came with the ABOR.
  // ABOR goes out before the data connection is let go, so that the server learns of the
  // abort while its data connection still stands rather than from a write that fails.
  if (transferRunning) {
    Send(std::make_shared<FTPCommand>(QStringLiteral("ABOR"), true), true);
    noopAfterAbort_ = true;
    if (myControl)
      myControl->flush();
  }
  ForgetTransfer();
  continueAbort(nullptr);
}

void FTPSocket::continueAbort(const FTPResponsePtr &reply) {
  if (reply && reply->Code() == 421) {
    HandleResponse(reply);
    return;
  }
  if (reply && myCommand && myCommand->Command().compare(QLatin1String("RNFR"), Qt::CaseInsensitive) == 0)
    myRenameSource = reply->Code() == 350 ? myCommand->Parameter() : QString();
  if (reply && noopAfterAbort_ && (reply->Code() < 100 || reply->Code() >= 200)) {
    // The server has left the transfer: what it reads from now on is read line by line.
    noopAfterAbort_ = false;
    Send(std::make_shared<FTPCommand>(QStringLiteral("NOOP"), true), true);
    myAbortMarked = true;
    return;
  }
  // Neither a transfer command nor ABOR is answered with 200.
  if (reply && myAbortMarked && reply->Code() == 200) {
    myAbortMarked = false;
    myOwed = 0;
  }
  if (myOwed > 0)
    return;
  if (myServerRest) {
    // The server still holds a restart offset that no transfer used; the next upload or
    // download would start there.
    Send(std::make_shared<FTPCommand>(QStringLiteral("REST"), 0, true), true);
    return;
  }
  if (!myRenameSource.isEmpty()) {
    // A rename cut between its two commands leaves the server waiting for RNTO, and ProFTPD
    // refuses every other command until it comes: the name is given back to itself.
    Send(std::make_shared<FTPCommand>(QStringLiteral("RNTO"), std::exchange(myRenameSource, QString()), true),
         true);
    return;
  }
  AbortCompleted();
}

void FTPSocket::refuseWhileAborting() {
  emit ProtocolError(std::make_shared<FTPResponse>(
      0, QStringLiteral("Not sent: the server has not yet answered the aborted operation"), false));
}

void FTPSocket::AbortCompleted() {
  myAborted = false;
  const FTPSequencePtr resumed = mySequence;
  myBusy = resumed != nullptr;
  emit AbortSuccess();
  // With the sequence dropped, a handler may already have started the next operation on the
  // connection the abort left free (an upload removes what it left behind): that one goes on.
  if (resumed && mySequence == resumed) {
    myAction = myAbortedAction;
    myAbortedAction.reset();
    if (myAction)
      NextAction(nullptr);
    else {
      myBusy = false;
      mySequence.reset();
    }
  }
}
