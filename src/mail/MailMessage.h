#pragma once

#include <QString>
#include <QStringList>

#include <memory>

class MailAttachments;

// One e-mail as the page hands it to the SMTP client: addresses, texts and the files it
// carries. Nothing here is protocol text yet; MailHeaders turns it into safe header lines.
struct MailMessage {
  QString fromAddress;
  QString fromName; // display name; empty for the bare address
  QString subject;
  QStringList to;
  QStringList bcc;
  QString body; // as it goes: mark-up when `html`
  bool html = false;
  QString mailer;          // the X-Mailer value; empty for none
  QStringList attachments; // local files, attached under their own names
  // The folder those files are in. Each message of a send keeps it until the message has gone
  // out or been dropped, so that no other send's end can take the files from under it.
  std::shared_ptr<const MailAttachments> folder;

  QStringList recipients() const { return to + bcc; }
};
