#include "mail/pane/ccEmailManager.h"

#include "base/Feedback.h"
#include "base/TimeBudget.h"
#include "document/PoolDocument.h"
#include "document/PoolWindow.h"
#include "mail/MailAddresses.h"
#include "mail/MailAttachments.h"
#include "mail/MailBody.h"
#include "mail/SmtpClient.h"
#include "model/KestrovaGlobals.h"
#include "model/PoolSettings.h"
#include "reports/service/ReportService.h"
#include "secrets/SecretStore.h"
#include "ui/controls/buttons/SmallControls.h"

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScopeGuard>

namespace {
const QString kMailer = QStringLiteral("Kestrova Application");
const QString kPreparing = QStringLiteral("Emails remaining to be prepared: ");
} // namespace

void ccEmailManager::connectSocket() {
  // A send made while a stopped one wound down starts as soon as that one ends: the stop's count
  // stays on the page beside it, or it would never be seen.
  connect(socket_.get(), &SmtpClient::connectionEstablished, this, [this] {
    // A stop made before the greeting was taken stands until it has ended.
    if (socket_->stopping())
      return;
    const QString stopped = std::exchange(stopped_, QString());
    Content_->setText(stopped.isEmpty() ? QStringLiteral("Ready to send")
                                        : stopped + QStringLiteral(". Ready to send"));
  });
  // What went is said as it goes; a stop under way says so until it has ended.
  connect(socket_.get(), &SmtpClient::messageAccepted, this, &ccEmailManager::sayHowTheSendStands);
  // The line is set before the box shows, and nothing is written once it is answered: the run's
  // end may come while it is up and say how many went.
  connect(socket_.get(), &SmtpClient::serverError, this, [this](int, const QString &text) {
    refused_ = true;
    sayHowTheSendStands();
    KestrovaGlobals::MsgBoxSheet(QStringLiteral("Error: ") + text, doc_);
  });
  // A connection that failed is said so: the user must not take silence for a sent mail.
  connect(socket_.get(), &SmtpClient::error, this, [this](const QString &reason) {
    showSendProgress();
    refused_ = true;
    sayHowTheSendStands();
    KestrovaGlobals::MsgBoxSheet(QStringLiteral("Error: ") + reason, doc_);
  });
  connect(socket_.get(), &SmtpClient::mailSent, this, [this] {
    showSendProgress();
    Content_->setText(QStringLiteral("Email has been sent"));
  });
  // The user stopped the send: what went and what did not is said, never left to be guessed.
  connect(socket_.get(), &SmtpClient::stopped, this, [this](int sent, int handed) {
    showSendProgress();
    const QString said = QStringLiteral("Stopped: %1 of %2 emails sent").arg(sent).arg(handed);
    Content_->setText(said);
    stopped_ = said;
    // What is sent next is counted afresh.
    refused_ = false;
  });
  connect(socket_.get(), &SmtpClient::finished, this, &ccEmailManager::showSendProgress);
}

void ccEmailManager::sayHowTheSendStands() {
  if (socket_->stopping())
    return;
  const QString count =
      QStringLiteral("%1 of %2 emails sent").arg(socket_->accepted()).arg(socket_->handed());
  Content_->setText(refused_ ? QStringLiteral("Error occured. ") + count : count);
}

void ccEmailManager::showSendProgress() {
  // One send's end is not the page's: another may still be made ready or under way, and its
  // disconnect button must stay within reach.
  ShowProgressBar(preparing_ > 0 || socket_->sending());
}

bool ccEmailManager::pmSMTP_Settings_Defined() {
  const FileClass &fc = *doc_->fc();
  if (!PoolSettings::kSMTPServer.get(fc).isEmpty() && !PoolSettings::kSMTPEmailAddress.get(fc).isEmpty())
    return true;
  // The dialog writes the pool's own store.
  return smtpSettingsDialog && doc_->editSettings([this](FileClass &) { return smtpSettingsDialog(); });
}

void ccEmailManager::bSend_Action() {
  if (!doc_ || !doc_->fc())
    return;
  // A stop that has ended has been said; one still winding down is said beside this send.
  if (!socket_->sending()) {
    stopped_.clear();
    refused_ = false;
  }
  const FileClass &fc = *doc_->fc();
  if (PoolSettings::kSMTPServer.get(fc).isEmpty() || PoolSettings::kSMTPEmailAddress.get(fc).isEmpty()) {
    PrefsButtonAction();
    return;
  }
  if (mailToFld_->toPlainText().isEmpty()) {
    KestrovaGlobals::MsgBoxZr(QStringLiteral("Please enter a recipient in the To: field."));
    return;
  }
  if (cbUse_Email_App_->isChecked())
    sendWithMailProgram();
  else if (pmSMTP_Settings_Defined())
    sendOverSmtp();
}

void ccEmailManager::sendWithMailProgram() {
  if (pmAttach_->currentIndex() == 1 || pmAttach_->currentIndex() == 2) {
    KestrovaGlobals::MsgBoxZr(
        QStringLiteral("Can not use Attach feature when using external E-Mail Application."));
    return;
  }
  QGuiApplication::clipboard()->setText(messageFld_->toPlainText());
  const QString link =
      MailAddresses::mailtoLink(cbSend_bcc_->isChecked(), PoolSettings::kSMTPEmailAddress.get(*doc_->fc()),
                                mailToFld_->toPlainText(), subjectFld_->text(), delimiter());
  if (openLink)
    openLink(QUrl::fromEncoded(link.toLatin1(), QUrl::StrictMode));
}

void ccEmailManager::sendOverSmtp() {
  // Standings and bracket pages are made from the report data: the mail waits until it is
  // current.
  if (pmAttach_->currentIndex() != 0 &&
      !doc_->reportsReadyFor(QStringLiteral("The mail cannot be sent while the pool is busy")))
    return;
  FileClass &fc = *doc_->fc();
  SmtpSettings settings;
  settings.server = PoolSettings::kSMTPServer.get(fc).trimmed();
  settings.port = PoolSettings::kSMTPPort.get(fc);
  settings.username = PoolSettings::kSMTPUsername.get(fc, QString());
  settings.password =
      settings.username.isEmpty() ? QString() : PoolSecrets::read(fc, PoolSettings::kSMTPPassword);
  settings.secure = PoolSettings::kSMTPUseSLL.get(fc);
  socket_->setSettings(settings);

  const QStringList recipients = MailAddresses::recipients(mailToFld_->toPlainText(), delimiter());
  // The send's own folder: its messages keep it until each has gone out or been dropped.
  auto files = std::make_shared<MailAttachments>();
  if (pmAttach_->currentIndex() == 2) {
    pmSend_Bracket_Picks(recipients, files);
    return;
  }
  MailMessage message;
  message.fromAddress = PoolSettings::kSMTPEmailAddress.get(fc);
  message.fromName = PoolSettings::kSMTPEmailName.get(fc);
  message.subject = subjectFld_->text();
  if (pmAttach_->currentIndex() == 1) {
    for (bool second : {false, true})
      if (const QString file = pmAttachStandings(*files, second); !file.isEmpty())
        message.attachments.append(file);
  }
  setBody(message);
  message.mailer = kMailer;
  (cbSend_bcc_->isChecked() ? message.bcc : message.to) = recipients;
  message.folder = files;
  socket_->append(message);
  Content_->clear();
  ShowProgressBar(true);
  socket_->send();
}

void ccEmailManager::pmSend_Bracket_Picks(const QStringList &addresses,
                                          std::shared_ptr<MailAttachments> files) {
  Content_->clear();
  const std::optional<QList<MailMessage>> messages = prepareBracketPicks(addresses, files);
  if (messages && !messages->isEmpty()) {
    for (const MailMessage &message : *messages)
      socket_->append(message);
    socket_->send();
  }
  showSendProgress();
  if (!messages) {
    Content_->setText(QStringLiteral("Cancelled: no email sent"));
  } else if (messages->isEmpty()) {
    // Nothing goes out, and the page says so rather than waiting for a send that never comes.
    KestrovaGlobals::MsgBoxZr(
        QStringLiteral("No participant has an address in the To: field; no mail was sent."));
  }
}

std::optional<QList<MailMessage>>
ccEmailManager::prepareBracketPicks(const QStringList &addresses,
                                    const std::shared_ptr<MailAttachments> &files) {
  // The pages are made from the pool while the loop hands the event loop turns: nothing may
  // change or close the pool meanwhile, and the user's way out is the progress window's Cancel.
  // Nothing goes to the client before the last page is made, so a cancel leaves nothing to send.
  const BusyGuard busy = doc_->holdBusy();
  const ProgressOwner owner(doc_);
  Feedback &feedback = Feedback::instance();
  const int total = int(addresses.size());
  feedback.progressBegin(kPreparing + QString::number(total), total);
  feedback.progressOfferCancel();
  ++preparing_;
  ShowProgressBar(true);
  const auto ended = qScopeGuard([this, &feedback] {
    feedback.progressEnd();
    --preparing_;
  });
  const QHash<QString, QList<int>> byAddress = MailAttachments::entriesByAddress(*doc_);
  const QString sender = PoolSettings::kSMTPEmailAddress.get(*doc_->fc());
  QList<MailMessage> messages;
  TimeBudget budget;
  for (int i = 0; i < total; ++i) {
    if (feedback.progressCancelled())
      return std::nullopt;
    const QStringList pages =
        files->brackets(*doc_, reports_.manager(), byAddress.value(addresses[i].toLower()), webExtension());
    feedback.progressSetValue(i + 1);
    feedback.progressSetLabel(kPreparing + QString::number(total - i - 1));
    budget.tick();
    if (pages.isEmpty())
      continue;
    MailMessage message;
    message.fromAddress = sender;
    message.subject = subjectFld_->text();
    message.to = QStringList{addresses[i]};
    setBody(message, QStringLiteral("\r\n"));
    message.mailer = kMailer;
    message.attachments = pages;
    message.folder = files;
    messages.append(message);
  }
  return messages;
}

std::optional<Question> ccEmailManager::closeQuestion() const {
  // A send the user has stopped sends nothing more; one under way goes only with the user's word.
  if (!socket_->sending() || socket_->stopping())
    return std::nullopt;
  Question question;
  question.icon = FeedbackIcon::Caution;
  question.message = QStringLiteral("Email from the document '%1' is still being sent.").arg(doc_->title());
  question.explanation = QStringLiteral("%1 of %2 emails have been sent. If you close it now, the rest will "
                                        "not be sent.")
                             .arg(socket_->accepted())
                             .arg(socket_->handed());
  question.actionCaption = QStringLiteral("Stop Sending");
  question.cancelCaption = QStringLiteral("Cancel");
  question.cancelIsDefault = true;
  return question;
}

bool ccEmailManager::closeAnswered(int answer) {
  if (answer != Feedback::kAction)
    return true;
  socket_->close();
  return false;
}

QString ccEmailManager::pmAttachStandings(MailAttachments &files, bool second) {
  return files.standings(reports_.manager(), second ? 1 : 0, standingsRows(), webExtension());
}

int ccEmailManager::standingsRows() const {
  // The number typed beside "Send top:"; an empty or zero field sends every row.
  bool ok = false;
  const double typed = ef_top_->text().toDouble(&ok);
  return ok && typed >= 1 && typed < 1e9 ? static_cast<int>(typed) : 0;
}

void ccEmailManager::setBody(MailMessage &message, const QString &tail) const {
  // The field holds plain text, whatever it looks like: as HTML it is shown as typed.
  const QString typed = messageFld_->toPlainText();
  message.html = cbHTML_->isChecked();
  message.body = (message.html ? MailBody::html(typed) : typed) + tail;
}

QString ccEmailManager::webExtension() const {
  return MailAttachments::safeExtension(
      PoolSettings::kWebReportsExtension.checked(doc_ ? doc_->fc() : nullptr));
}
