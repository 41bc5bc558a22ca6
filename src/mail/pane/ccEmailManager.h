#pragma once

#include "document/PoolPane.h"
#include "mail/MailMessage.h"

#include <QList>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

class MailAttachments;
class PoolWindow;
class PoolDocument;
class QCheckBox;
class QComboBox;
class QLabel;
template <typename T> struct Setting;
struct TextSetting;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QSplitter;
class QToolButton;
class MailParticipantsModel;
class QTreeView;
class SmtpClient;
class numberTextField;
class ReportService;

// The pool manager page: the participants (all, paid or unpaid) on the left, a message with
// its recipients, subject and attachment choice on the right, sent over SMTP or handed to the
// system's mail program. Every option of the page is kept in the pool document.
class ccEmailManager : public PoolPane {
  Q_OBJECT
public:
  // The attached report pages come from the pool's report service.
  explicit ccEmailManager(ReportService &reports, QWidget *parent = nullptr);
  ~ccEmailManager() override;

  // ---- PoolPane ----
  void Initialize(PoolWindow &window) override;
  // Refills the participant list (each time the page is shown); looking is no edit.
  void DisplayChanged() override;
  void SavePrefs() override { SaveReportPrefs(); }
  // Mail still being sent goes only with the user's word: asked, the send stops and the window
  // closes, or the window stays.
  std::optional<Question> closeQuestion() const override;
  bool closeAnswered(int answer) override;
  void resetSplitter(int position) override;

  void SaveReportPrefs();
  void PrefsButtonAction();
  void ShowProgressBar(bool show);

  // The SMTP settings dialog (true when saved) and the system's opening of a mailto: link;
  // tests replace them.
  std::function<bool()> smtpSettingsDialog;
  std::function<void(const QUrl &)> openLink;

  // ---- controls ----
  SmtpClient *SocketEmailSSL() const { return socket_.get(); }
  QLabel *stEmail(int index) const { return stEmail_.value(index); }
  QCheckBox *cbAppend() const { return cbAppend_; }
  QTreeView *lb_entries() const { return lb_entries_; }
  QCheckBox *cbUse_Email_App() const { return cbUse_Email_App_; }
  QCheckBox *cbSend_bcc() const { return cbSend_bcc_; }
  QLabel *st_text() const { return st_text_; }
  QComboBox *pmDisplay() const { return pmDisplay_; }
  QCheckBox *cbHTML() const { return cbHTML_; }
  QComboBox *pmAttach() const { return pmAttach_; }
  QPlainTextEdit *messageFld() const { return messageFld_; }
  QPlainTextEdit *mailToFld() const { return mailToFld_; }
  QLabel *Content() const { return Content_; }
  numberTextField *ef_top() const { return ef_top_; }
  QLabel *st_top() const { return st_top_; }
  QProgressBar *ProgressBar1() const { return ProgressBar1_; }
  QLineEdit *subjectFld() const { return subjectFld_; }
  QPushButton *bEmails() const { return bEmails_; }
  QPushButton *bPaid() const { return bPaid_; }
  QPushButton *bPrefs() const { return bPrefs_; }
  QPushButton *bHelp() const { return bHelp_; }
  QLineEdit *efEmailDelimiter() const { return efEmailDelimiter_; }
  QLabel *stEmailDelimiter() const { return stEmailDelimiter_; }
  QCheckBox *cbShowEmailAddresses() const { return cbShowEmailAddresses_; }
  QSplitter *SplitterEmail() const { return SplitterEmail_; }
  QPushButton *bSend() const { return bSend_; }
  QToolButton *bdisconnect() const { return bdisconnect_; }

  // ---- the user's actions, as the controls raise them ----
  void bSend_Action();
  void bEmails_Action();
  void bPaid_Action();
  void bHelp_Action();

protected:
  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  void buildControls();
  QWidget *buildParticipantSide();
  QWidget *buildComposeSide();
  void connectControls();
  void connectSocket();
  void loadSettings();
  void placeSplitter();
  void setText(const TextSetting &setting, const QString &value);
  void setBool(const Setting<bool> &setting, bool value);
  QString delimiter() const;

  // The addresses of the selected rows (of every row when none is selected), for the To field.
  QString pmTransfer_Email_Addresses();
  void applyColumnWidths();
  void lb_entries_Change();
  // The paid state of the first selected row's entry, in list order.
  bool firstSelectedPaid() const;
  void cbUse_Email_App_Action();
  void applyMailProgramMode(bool on);
  void pmAttach_Change();
  void mailToFld_TextChange();
  void updateAddressCount();

  bool pmSMTP_Settings_Defined();
  void sendWithMailProgram();
  void sendOverSmtp();
  void pmSend_Bracket_Picks(const QStringList &addresses, std::shared_ptr<MailAttachments> files);
  // One message per address that belongs to entries, with their bracket pages, made while the
  // pool is held busy; nothing when the user cancelled.
  std::optional<QList<MailMessage>> prepareBracketPicks(const QStringList &addresses,
                                                        const std::shared_ptr<MailAttachments> &files);
  QString pmAttachStandings(MailAttachments &files, bool second);
  int standingsRows() const;
  QString webExtension() const;
  // Sets the message's body from the typed text, followed by `tail`, as HTML or plain text as
  // the page sends it.
  void setBody(MailMessage &message, const QString &tail = {}) const;
  // Shows the progress bar while any send of the page is made ready or under way.
  void showSendProgress();
  // How the send stands as it goes: what went of what was handed over, after the word of a
  // refusal or failure met on the way.
  void sayHowTheSendStands();

  PoolWindow *wb_ = nullptr;
  ReportService &reports_;
  PoolDocument *doc_ = nullptr;
  bool loading_ = false;
  int splitterPosition_ = 239; // the participant side's width
  bool splitterPlaced_ = false;
  std::unique_ptr<SmtpClient> socket_;
  // Bracket sends still making their pages (they give the event loop turns meanwhile).
  int preparing_ = 0;
  // How a stopped send ended, until the page has said it beside the next send's first word.
  QString stopped_;
  // The send being counted met a refusal or a failure.
  bool refused_ = false;

  QList<QLabel *> stEmail_;
  QCheckBox *cbAppend_ = nullptr;
  MailParticipantsModel *participants_ = nullptr;
  QTreeView *lb_entries_ = nullptr;
  QCheckBox *cbUse_Email_App_ = nullptr;
  QCheckBox *cbSend_bcc_ = nullptr;
  QLabel *st_text_ = nullptr;
  QComboBox *pmDisplay_ = nullptr;
  QCheckBox *cbHTML_ = nullptr;
  QComboBox *pmAttach_ = nullptr;
  QPlainTextEdit *messageFld_ = nullptr;
  QPlainTextEdit *mailToFld_ = nullptr;
  QLabel *Content_ = nullptr;
  numberTextField *ef_top_ = nullptr;
  QLabel *st_top_ = nullptr;
  QProgressBar *ProgressBar1_ = nullptr;
  QLineEdit *subjectFld_ = nullptr;
  QLabel *StaticText6_ = nullptr;
  QPushButton *bEmails_ = nullptr;
  QPushButton *bPaid_ = nullptr;
  QPushButton *bPrefs_ = nullptr;
  QPushButton *bHelp_ = nullptr;
  QLineEdit *efEmailDelimiter_ = nullptr;
  QLabel *stEmailDelimiter_ = nullptr;
  QCheckBox *cbShowEmailAddresses_ = nullptr;
  QSplitter *SplitterEmail_ = nullptr;
  QPushButton *bSend_ = nullptr;
  QToolButton *bdisconnect_ = nullptr;
};
