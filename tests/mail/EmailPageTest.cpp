// The pool manager page in a pool window: the participant list, paid marking, collected
// addresses, stored options (loading and looking are no edits), the mail program's link, and
// sending through aiosmtpd on the loopback with standings and bracket attachments: the bracket
// pages made with the pool held busy, a send stopped by Cancel or X, and a close or Quit during
// a send.
#include "EmailPageFixture.h"
#include "SmtpTestServer.h"
#include "base/CommandIds.h"
#include "base/InputHold.h"
#include "base/WorkUnderWay.h"
#include "common/HeadlessChromium.h"
#include "common/LayoutChecks.h"
#include "common/TestPaths.h"
#include "common/WaitUntil.h"
#include "entries/EntryEdits.h"
#include "mail/SmtpClient.h"
#include "mail/pane/ccEmailManager.h"
#include "model/EntryClass.h"
#include "ui/controls/buttons/SmallControls.h"
#include "ui/dialogs/GuiFeedback.h"
#include "ui/dialogs/wProgressBar.h"
#include "ui/window/MenuBars.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QSplitter>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>
#include <QUrl>
#include <QWindow>

#include <algorithm>
#include <functional>
#include <initializer_list>

namespace {

TEST_F(EmailPageTest, LoadsStoredOptionsAndLookingIsNoEdit) {
  ASSERT_NE(openPage(5, {{"Manage PU Display", "2"},
                         {"Manage BCC", "False"},
                         {"Email Attachment State", "1"},
                         {"Manage Email Subject", "Week 1"},
                         {"Manage Email Addreses", "a@x.org,b@x.org"},
                         {"Manage Email Standings Top", "10"},
                         {"Show Email Addresses", "True"}}),
            nullptr);
  EXPECT_EQ(page->pmDisplay()->currentIndex(), 2);
  EXPECT_FALSE(page->cbSend_bcc()->isChecked());
  EXPECT_EQ(page->subjectFld()->text(), "Week 1");
  EXPECT_EQ(page->ef_top()->text(), "10");
  EXPECT_FALSE(page->ef_top()->isHidden()) << "standings chosen: the top-rows field shows";
  EXPECT_EQ(page->st_text()->text(), "2 addresses");
  EXPECT_TRUE(page->Content()->text().isEmpty());
  EXPECT_TRUE(page->ProgressBar1()->isHidden());
  EXPECT_FALSE(page->lb_entries()->isColumnHidden(3));

  window->GoToPanel(2);
  window->GoToPanel(0);
  window->GoToPanel(2);
  EXPECT_TRUE(window->document().Saved()) << "showing the page is no edit";

  // Each edit the pool keeps marks it unsaved; the body does not, as before.
  const std::function<void()> edits[] = {
      [&] { QTest::keyClicks(page->subjectFld(), "!"); }, [&] { page->mailToFld()->setPlainText("c@x.org"); },
      [&] { page->pmAttach()->setCurrentIndex(2); },      [&] { page->cbShowEmailAddresses()->click(); },
      [&] { page->pmDisplay()->setCurrentIndex(0); },
  };
  for (const auto &edit : edits) {
    window->document().SetSaved(true);
    edit();
    EXPECT_FALSE(window->document().Saved());
  }
  EXPECT_EQ(fc().GetString("Manage Email Subject", {}), "Week 1!");
  EXPECT_EQ(fc().GetInteger("Email Attachment State", -1), 2);
  EXPECT_TRUE(page->ef_top()->isHidden());
}

TEST_F(EmailPageTest, ListsFiltersAndMarksParticipantsPaid) {
  ASSERT_NE(openPage(4), nullptr);
  entry(1).paid = true;
  entry(2).paid = false;
  entry(3).paid = true;
  entry(4).paid = false;
  entry(4).bogus = true;
  page->DisplayChanged();
  EXPECT_EQ(column(0), QStringList({"1", "2", "3", "4"})) << "the results entry is never listed";
  EXPECT_EQ(column(2), QStringList({"Paid", "Not Paid", "Paid", "Not Paid"}));
  const QAbstractItemModel *shown = page->lb_entries()->model();
  EXPECT_TRUE(shown->index(1, 1).data(Qt::FontRole).value<QFont>().bold()) << "unpaid";
  EXPECT_TRUE(shown->index(3, 3).data(Qt::FontRole).value<QFont>().italic());
  EXPECT_FALSE(page->bPaid()->isEnabled());
  EXPECT_EQ(page->bEmails()->text(), "All emails >>");

  page->pmDisplay()->setCurrentIndex(2);
  EXPECT_EQ(column(0), QStringList({"2", "4"}));
  // Mixed or not, every selected row gets the status the caption names.
  select({0, 1});
  EXPECT_EQ(page->bPaid()->text(), "Paid");
  EXPECT_EQ(page->bEmails()->text(), "Selected >>");
  window->document().SetSaved(true);
  QSignalSpy edits(&window->document(), &PoolDocument::entriesChanged);
  page->bPaid()->click();
  EXPECT_TRUE(entry(2).paid && entry(4).paid);
  EXPECT_EQ(column(2), QStringList({"Paid", "Paid"})) << "rows stay until the list is filled again";
  EXPECT_FALSE(shown->index(0, 1).data(Qt::FontRole).value<QFont>().bold());
  EXPECT_EQ(page->bPaid()->text(), "Not Paid");
  EXPECT_FALSE(window->document().Saved());
  EXPECT_EQ(edits.count(), 1) << "the report data hears of the paid marks";
  page->bPaid()->click();
  EXPECT_FALSE(entry(2).paid || entry(4).paid);
}

// Entries deleted on the bracket page while the mail page shows its list: the rows keep their own
// entries, so a paid click marks the participant the row names and no other.
TEST_F(EmailPageTest, RowsKeepTheirEntriesWhenOtherPagesDeleteEntries) {
  ASSERT_NE(openPage(4), nullptr);
  for (int i = 1; i <= 4; ++i) {
    entry(i).name = QStringLiteral("P%1").arg(i);
    entry(i).paid = false;
  }
  page->DisplayChanged();
  select({0});
  ASSERT_TRUE(page->bPaid()->isEnabled());
  EntryEdits::deleteEntries(window->document(), {1});
  EXPECT_EQ(column(1), QStringList({"P2", "P3", "P4"}));
  EXPECT_EQ(column(0), QStringList({"1", "2", "3"}));
  EXPECT_FALSE(page->bPaid()->isEnabled()) << "the selected participant is gone";
  select({1});
  page->bPaid()->click();
  EXPECT_TRUE(entry(2).paid) << "P3, now pool entry 2";
  EXPECT_FALSE(entry(1).paid || entry(3).paid);
}

// Names that differ only at their end stay apart; a name or an address cut short tells its
// whole self.
TEST_F(EmailPageTest, LongNamesKeepTheirEndsAndCutTextsTellTheirWholeSelves) {
  ASSERT_NE(openPage(2), nullptr);
  const QString common =
      QStringLiteral("The Westfield Elementary Parent Teacher Association Bracket Number ");
  entry(1).name = common + QStringLiteral("One");
  entry(2).name = common + QStringLiteral("Two");
  entry(1).paid = entry(2).paid = true; // one font for both
  entry(1).email = QStringLiteral("westfield.elementary.parent.teacher.association@example.org");
  window->GoToPanel(2);
  page->cbShowEmailAddresses()->setChecked(true);
  page->DisplayChanged();
  QTreeView &list = *page->lb_entries();
  EXPECT_NE(LayoutChecks::shownText(list, list.model()->index(0, 1)).toStdString(),
            LayoutChecks::shownText(list, list.model()->index(1, 1)).toStdString());
  for (const int column : {1, 3}) {
    const QModelIndex cell = list.model()->index(0, column);
    EXPECT_EQ(cell.data(Qt::ToolTipRole).toString().toStdString(), cell.data().toString().toStdString())
        << column;
  }
}

TEST_F(EmailPageTest, CollectsAddressesOnceAndAppends) {
  ASSERT_NE(openPage(4), nullptr);
  entry(1).email = "Amy@X.org";
  entry(2).email = "amy@x.org";
  entry(3).email = "no address";
  entry(4).email = "bob@x.org";
  page->DisplayChanged();
  page->cbAppend()->setChecked(false);
  page->bEmails()->click();
  EXPECT_EQ(page->mailToFld()->toPlainText(), "Amy@X.org,bob@x.org");
  EXPECT_EQ(page->st_text()->text(), "2 addresses");
  page->mailToFld()->setPlainText("old@x.org");
  page->cbAppend()->setChecked(true);
  select({3});
  page->bEmails()->click();
  EXPECT_EQ(page->mailToFld()->toPlainText(), "old@x.org,bob@x.org");
  EXPECT_EQ(fc().GetString("Manage Email Addreses", {}), "old@x.org,bob@x.org");
  QTest::keyClick(page->mailToFld(), Qt::Key_Return);
  EXPECT_EQ(page->mailToFld()->toPlainText(), "old@x.org,bob@x.org") << "Return inserts nothing";
}

TEST_F(EmailPageTest, MailProgramModeKeepsTheHtmlChoiceAndEncodesTheLink) {
  ASSERT_NE(openPage(2, {{"SMTP Server", "mail.example.org"},
                         {"SMTP Email Address", "keeper@x.org"},
                         {"Manage Use HTML", "True"}}),
            nullptr);
  QList<QUrl> opened;
  page->openLink = [&](const QUrl &url) { opened.append(url); };
  page->cbUse_Email_App()->click();
  EXPECT_FALSE(page->cbHTML()->isChecked());
  EXPECT_FALSE(page->cbHTML()->isEnabled());
  EXPECT_FALSE(page->efEmailDelimiter()->isHidden());
  EXPECT_EQ(page->Content()->text(), "Message will be copied to clipboard");
  page->cbUse_Email_App()->click();
  EXPECT_TRUE(page->cbHTML()->isChecked()) << "leaving the mode gives back the HTML choice";
  EXPECT_TRUE(fc().GetBoolean("Manage Use HTML", false));

  // A delimiter typed in the mode is used while it lasts; leaving the mode goes back to ",".
  page->cbUse_Email_App()->click();
  page->efEmailDelimiter()->setText(";");
  EXPECT_EQ(fc().GetString("Email Delimiter Character", {}), ";");
  page->cbUse_Email_App()->click();
  EXPECT_EQ(fc().GetString("Email Delimiter Character", {}), ",");

  page->cbUse_Email_App()->click();
  page->pmAttach()->setCurrentIndex(0);
  page->cbSend_bcc()->setChecked(true);
  page->mailToFld()->setPlainText("a@x.org, b@x.org&cc=evil@x.org");
  page->subjectFld()->setText("Picks & scores\r\nBcc: evil@x.org");
  page->messageFld()->setPlainText("Body");
  page->bSend()->click();
  ASSERT_EQ(opened.size(), 1);
  EXPECT_EQ(opened[0].toEncoded().toStdString(),
            std::string("mailto:keeper@x.org?bcc=a@x.org,b@x.org%26cc%3Devil@x.org"
                        "&subject=Picks%20%26%20scores%0D%0ABcc%3A%20evil%40x.org"));

  page->pmAttach()->setCurrentIndex(1);
  page->bSend()->click();
  EXPECT_EQ(opened.size(), 1);
  ASSERT_FALSE(feedback.questions.isEmpty());
  EXPECT_EQ(feedback.questions.last().message,
            "Can not use Attach feature when using external E-Mail Application.");
}

TEST_F(EmailPageTest, MissingSettingsOrRecipientsStopTheSend) {
  ASSERT_NE(openPage(2), nullptr);
  page->mailToFld()->setPlainText("a@x.org");
  page->bSend()->click();
  EXPECT_EQ(settingsDialogs, 1);
  fc().SetString("SMTP Server", "127.0.0.1");
  fc().SetString("SMTP Email Address", "keeper@x.org");
  page->mailToFld()->clear();
  page->bSend()->click();
  EXPECT_EQ(feedback.questions.last().message, "Please enter a recipient in the To: field.");
  EXPECT_FALSE(page->SocketEmailSSL()->sending());
}

// Tests running beside this one make attachment folders of their own, so the folder count is
// only meaningful in a temp folder this test alone uses.
class PrivateTempFolder {
public:
  PrivateTempFolder() : had_(qEnvironmentVariableIsSet("TMPDIR")), old_(qgetenv("TMPDIR")) {
    qputenv("TMPDIR", dir_.path().toLocal8Bit());
  }
  ~PrivateTempFolder() {
    if (had_)
      qputenv("TMPDIR", old_);
    else
      qunsetenv("TMPDIR");
  }
  bool ready() const { return dir_.isValid(); }

private:
  QTemporaryDir dir_;
  bool had_;
  QByteArray old_;
};

QStringList kestrovaMailFolders() {
  return QDir::temp().entryList({"kestrova-mail-*"}, QDir::Dirs);
}

TEST_F(EmailPageTest, SendsStandingsAndBracketsAndRemovesTheFiles) {
  SmtpTestServer server(false);
  const PrivateTempFolder temp;
  ASSERT_TRUE(temp.ready());
  ASSERT_TRUE(server.ready());
  ASSERT_NE(openPage(6, {{"SMTP Server", "127.0.0.1"},
                         {"SMTP Port", QString::number(server.port())},
                         {"SMTP Email Address", "keeper@x.org"},
                         {"SMTP Email Name", "Pool \"Keeper\""}}),
            nullptr);
  const QStringList foldersBefore = kestrovaMailFolders();
  for (int i = 1; i <= 6; ++i)
    entry(i).name = QStringLiteral("Player %1 <b>").arg(i);
  entry(1).email = "amy@x.org";
  entry(2).email = "bob@x.org";
  entry(3).email = "AMY@x.org";

  // Standings with the top three rows, to all as blind copies.
  page->pmAttach()->setCurrentIndex(1);
  page->ef_top()->setText("3");
  page->cbSend_bcc()->setChecked(true);
  page->cbHTML()->setChecked(false);
  page->mailToFld()->setPlainText("amy@x.org,\r\n bob@x.org,,");
  page->subjectFld()->setText("Standings");
  page->messageFld()->setPlainText("See attached.");
  ASSERT_TRUE(sendAndWait());
  EXPECT_EQ(page->Content()->text(), "Email has been sent");
  QList<QJsonObject> mails = server.messages();
  ASSERT_EQ(mails.size(), 1);
  EXPECT_EQ(mails[0].value("rcpt_tos").toArray().size(), 2);
  const QJsonArray parts = mails[0].value("parts").toArray();
  ASSERT_GE(parts.size(), 2);
  EXPECT_EQ(parts[0].toObject().value("type").toString(), "text/plain");
  const QString standings = parts[1].toObject().value("text").toString();
  const qsizetype rows = standings.count("class=\"tablerow\"") + standings.count("class=\"alternaterow\"");
  EXPECT_EQ(rows, 3) << "the number typed beside Send top: is the number of rows";

  // Brackets: one message per address that belongs to entries, with each entry's page.
  page->pmAttach()->setCurrentIndex(2);
  page->mailToFld()->setPlainText("Amy@x.org, nobody@x.org, bob@x.org");
  ASSERT_TRUE(sendAndWait());
  mails = server.messages();
  ASSERT_EQ(mails.size(), 3);
  auto attachmentNames = [](const QJsonObject &mail) {
    QStringList names;
    for (const QJsonValue &part : mail.value("parts").toArray())
      if (!part.toObject().value("filename").toString().isEmpty())
        names.append(part.toObject().value("filename").toString());
    return names;
  };
  EXPECT_EQ(mails[1].value("rcpt_tos").toArray().at(0).toString(), "Amy@x.org");
  EXPECT_EQ(attachmentNames(mails[1]), QStringList({QStringLiteral("bracket%1.htm").arg(entry(1).ID),
                                                    QStringLiteral("bracket%1.htm").arg(entry(3).ID)}));
  EXPECT_EQ(attachmentNames(mails[2]), QStringList({QStringLiteral("bracket%1.htm").arg(entry(2).ID)}));
  for (const QJsonValue &part : mails[1].value("parts").toArray())
    EXPECT_FALSE(part.toObject().value("text").toString().contains("<b>")) << "names are escaped in pages";
  EXPECT_EQ(kestrovaMailFolders(), foldersBefore) << "attachment folders are removed after sending";
}

// The standings a mail carries show the pool as it is when it is sent: a name changed just
// before, while the reports page is not on screen, is in them.
TEST_F(EmailPageTest, StandingsSentShowTheChangeMadeJustBefore) {
  SmtpTestServer server(false);
  ASSERT_TRUE(server.ready());
  ASSERT_NE(openPage(6, {{"SMTP Server", "127.0.0.1"},
                         {"SMTP Port", QString::number(server.port())},
                         {"SMTP Email Address", "keeper@x.org"}}),
            nullptr);
  page->pmAttach()->setCurrentIndex(1);
  page->cbHTML()->setChecked(false);
  page->mailToFld()->setPlainText("amy@x.org");
  page->subjectFld()->setText("Standings");
  QStringList sent;
  for (const char *name : {"Before The Change", "After The Change"}) {
    entry(2).name = QLatin1String(name);
    window->document().markEntriesEdited({2}, EntryField::Name);
    ASSERT_TRUE(sendAndWait());
    const QList<QJsonObject> mails = server.messages();
    ASSERT_FALSE(mails.isEmpty()) << feedback.notices.join(u'|').toStdString();
    const QJsonArray parts = mails.last().value("parts").toArray();
    ASSERT_GE(parts.size(), 2);
    sent << parts[1].toObject().value("text").toString();
  }
  EXPECT_TRUE(sent[0].contains("Before The Change"));
  EXPECT_TRUE(sent[1].contains("After The Change"));
  EXPECT_FALSE(sent[1].contains("Before The Change"));
}

// A send keeps what it sends until it ends, whatever ends meanwhile. A first mail, which the
// server answers late, ends in a turn the bracket send to every participant gives the event loop
// while it makes their pages; each participant still gets a readable bracket page, and the page
// shows the bracket send under way.
TEST_F(EmailPageTest, BracketSendKeepsItsPagesWhenAnEarlierSendEndsMeanwhile) {
  constexpr int kParticipants = 150;
  SmtpTestServer server(false);
  ASSERT_TRUE(server.ready());
  ASSERT_NE(openPage(kParticipants, {{"SMTP Server", "127.0.0.1"},
                                     {"SMTP Port", QString::number(server.port())},
                                     {"SMTP Email Address", "keeper@x.org"}}),
            nullptr);
  QStringList addresses;
  for (int i = 1; i <= kParticipants; ++i) {
    entry(i).name = QStringLiteral("Reader %1 Zq").arg(i);
    entry(i).email = QStringLiteral("p%1@x.org").arg(i);
    addresses << entry(i).email;
  }
  page->pmAttach()->setCurrentIndex(1);
  page->mailToFld()->setPlainText("late@x.org");
  page->bSend()->click();
  // A standings mail that cannot go says so at once: its connection ends before the server holds it.
  ASSERT_EQ(server.firstOf({"holding", "closed"}).toStdString(), "holding");

  page->pmAttach()->setCurrentIndex(2);
  page->mailToFld()->setPlainText(addresses.join(u','));
  // Bringing the report data up to date turns the event loop: done now, the send's first turn is
  // one the bracket pages give.
  ASSERT_TRUE(window->document().CheckReportStatus());
  server.release();
  // The first run has hung up; its end waits for the bracket send's first turn of the loop.
  ASSERT_TRUE(server.waitForLine("closed"));
  page->bSend()->click();
  ASSERT_EQ(page->Content()->text(), "Email has been sent")
      << "the first send ended while the pages were made";
  EXPECT_TRUE(page->SocketEmailSSL()->sending());
  EXPECT_FALSE(page->ProgressBar1()->isHidden()) << "the bracket send is under way";
  EXPECT_FALSE(page->bdisconnect()->isHidden());

  ASSERT_TRUE(TestWait::until(
      [this] { return !page->SocketEmailSSL()->sending() && page->ProgressBar1()->isHidden(); },
      "the end of the bracket send"));
  for (const Question &asked : feedback.questions)
    EXPECT_FALSE(asked.message.startsWith("Error")) << asked.message.toStdString();
  const QList<QJsonObject> mails = server.messages();
  ASSERT_EQ(mails.size(), kParticipants + 1);
  EXPECT_EQ(mails[0].value("rcpt_tos").toArray().at(0).toString(), "late@x.org");
  for (int i = 1; i <= kParticipants; ++i) {
    const QJsonObject &mail = mails[i];
    EXPECT_EQ(mail.value("rcpt_tos").toArray().at(0).toString(), entry(i).email);
    const QJsonObject bracket = mail.value("parts").toArray().last().toObject();
    EXPECT_EQ(bracket.value("filename").toString(), QStringLiteral("bracket%1.htm").arg(entry(i).ID)) << i;
    EXPECT_TRUE(bracket.value("text").toString().contains(entry(i).name)) << i;
  }
}

// Notes each turn of a timer of the widget's own: whatever the widget does now and then.
class TimerEventsOf : public QObject {
public:
  TimerEventsOf(QWidget &widget, std::function<void()> seen) : widget_(&widget), seen_(std::move(seen)) {
    qApp->installEventFilter(this);
  }

protected:
  bool eventFilter(QObject *watched, QEvent *event) override {
    if (event->type() == QEvent::Timer && widget_ && watched->parent() == widget_ &&
        qobject_cast<QTimer *>(watched))
      seen_();
    return false;
  }

private:
  QPointer<QWidget> widget_;
  std::function<void()> seen_;
};

// A bracket send to every participant over the test server: the page on screen, the report data
// up to date (so that the send's first turns of the event loop are its own), the participant at
// `late` one whose mail the server holds until released.
class BracketSendTest : public EmailPageTest {
protected:
  ccEmailManager *openBracketSend(const SmtpTestServer &server, int participants, int late = 0) {
    return openBracketSend(server.port(), participants, late);
  }
  ccEmailManager *openBracketSend(int port, int participants, int late = 0) {
    if (!openPage(participants, {{"SMTP Server", "127.0.0.1"},
                                 {"SMTP Port", QString::number(port)},
                                 {"SMTP Email Address", "keeper@x.org"}}))
      return nullptr;
    addresses = numberAddresses(participants, late);
    window->GoToPanel(2);
    page->pmAttach()->setCurrentIndex(2);
    page->mailToFld()->setPlainText(addresses.join(u','));
    window->document().SetSaved(true);
    return window->document().CheckReportStatus() ? page : nullptr;
  }
  // The participants at `refused` get addresses the test server refuses with 550.
  void refuse(std::initializer_list<int> refused) {
    for (int i : refused)
      entry(i).email = addresses[i - 1] = QStringLiteral("reject%1@x.org").arg(i);
    page->mailToFld()->setPlainText(addresses.join(u','));
  }
  // The bracket send started, and the server holding the message to the late recipient.
  void sendUntilTheServerHolds(SmtpTestServer &server, int participants, int late) {
    ASSERT_TRUE(server.ready());
    ASSERT_NE(openBracketSend(server, participants, late), nullptr);
    page->bSend()->click();
    ASSERT_EQ(server.firstOf({"holding", "closed"}).toStdString(), "holding");
  }
  bool sendEnded() {
    return TestWait::until([this] { return !page->SocketEmailSSL()->sending(); }, "the send's end");
  }
  void expectNoErrorBox() {
    for (const Question &asked : feedback.questions)
      EXPECT_FALSE(asked.message.startsWith("Error")) << asked.message.toStdString();
  }
  static void quit() { Menu::instance().findItem(Cmd::FileQuit)->trigger(); }
  // A close that must ask asks in the window's next turn.
  void closeAndAsk(const std::function<void(MainWindow &)> &close) {
    close(*window);
    QCoreApplication::sendPostedEvents(window, QEvent::MetaCall);
  }

  QStringList addresses;
};

// The pages are made with the pool held busy: a close of its window or Quit that comes meanwhile
// is refused with the reason, and the send goes on whole.
TEST_F(BracketSendTest, CloseAndQuitWhileThePagesAreMadeAreRefusedWithTheReason) {
  constexpr int kParticipants = 40;
  SmtpTestServer server(false);
  ASSERT_TRUE(server.ready());
  ASSERT_NE(openBracketSend(server, kParticipants), nullptr);
  const QPointer<MainWindow> open(window);
  bool tried = false, closed = true;
  // Both come in the first turn of the event loop that the making of the pages gives.
  QMetaObject::invokeMethod(
      window,
      [&] {
        tried = true;
        closed = window->close();
        quit();
      },
      Qt::QueuedConnection);
  page->bSend()->click();
  ASSERT_TRUE(tried);
  EXPECT_FALSE(closed);
  ASSERT_TRUE(open && open->isVisible());
  // The Quit, last, ended at the pool and says so.
  EXPECT_EQ(
      window->statusBar()->currentMessage(),
      "Quitting was cancelled: the pool \"Mail Pool\" cannot be closed while it is busy: wait until the "
      "current operation has finished.");
  ASSERT_TRUE(sendEnded());
  EXPECT_EQ(page->Content()->text(), "Email has been sent");
  EXPECT_EQ(server.messages().size(), kParticipants);
  expectNoErrorBox();
}

// Ctrl+W and Ctrl+Q typed while the pages are made reach the close, which refuses and says why on
// the status line, though the work holds the input; the progress window the work shows does not
// end the quitting unsaid. The send goes on whole.
TEST_F(BracketSendTest, CloseKeysWhileThePagesAreMadeSayWhyTheyAreRefused) {
  constexpr int kParticipants = 40;
  SmtpTestServer server(false);
  ASSERT_TRUE(server.ready());
  ASSERT_NE(openBracketSend(server, kParticipants), nullptr);
  GuiFeedback gui;
  const auto restore = qScopeGuard([previous = Feedback::install(&gui)] { Feedback::install(previous); });
  window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window, TestWait::kHangBoundMs));
  const QPointer<MainWindow> open(window);
  QStringList said;
  bool held = false;
  // Typed in the first turn of the event loop that the making of the pages gives: in the work's
  // progress window, which shows activated, then in the pool's window.
  QMetaObject::invokeMethod(
      window,
      [&] {
        held = InputHold::active();
        QWidget *progress = nullptr;
        for (QWidget *shown : QApplication::topLevelWidgets())
          if (shown->isVisible() && qobject_cast<wProgressBar *>(shown))
            progress = shown;
        ASSERT_NE(progress, nullptr) << "the work shows no progress window";
        for (QWidget *typedIn : {progress, static_cast<QWidget *>(window)})
          for (const QKeyCombination key : {Qt::CTRL | Qt::Key_W, Qt::CTRL | Qt::Key_Q}) {
            window->statusBar()->clearMessage();
            typedIn->activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(typedIn, TestWait::kHangBoundMs));
            QTest::keyClick(typedIn->windowHandle(), key.key(), key.keyboardModifiers());
            said << window->statusBar()->currentMessage();
          }
      },
      Qt::QueuedConnection);
  page->bSend()->click();
  ASSERT_TRUE(held) << "the keys came when no work held the input";
  ASSERT_TRUE(open && open->isVisible());
  const QString why = QStringLiteral(
      "The pool cannot be closed while it is busy: wait until the current operation has finished.");
  // Typed in the progress window, Ctrl+Q is a close of the pool's window; in the pool's window, it
  // is a Quit, which ends there.
  const QString quitEnded =
      QStringLiteral("Quitting was cancelled: the pool \"Mail Pool\" cannot be closed while "
                     "it is busy: wait until the current operation has finished.");
  EXPECT_EQ(said.join(u'|').toStdString(), QStringList({why, why, why, quitEnded}).join(u'|').toStdString())
      << "a refused close or Quit said nothing";
  ASSERT_TRUE(sendEnded());
  EXPECT_EQ(server.messages().size(), kParticipants);
}

// While the pages are made, the page's X is refused with the rest of the user's input; the
// progress window's Cancel stops the send, and nothing goes.
TEST_F(BracketSendTest, CancelWhileThePagesAreMadeSendsNothing) {
  constexpr int kParticipants = 12;
  SmtpTestServer server(false);
  ASSERT_TRUE(server.ready());
  ASSERT_NE(openBracketSend(server, kParticipants), nullptr);
  bool heldBusy = false;
  feedback.whileProgressing = [&](int value) {
    heldBusy = window->document().busy() && InputHold::active();
    if (value == 2)
      QTest::mouseClick(page->bdisconnect(), Qt::LeftButton);
  };
  feedback.cancelAfterValue = 5;
  page->bSend()->click();
  EXPECT_TRUE(heldBusy);
  EXPECT_GT(feedback.refusedInputs, 0) << "the X went nowhere";
  EXPECT_TRUE(
      feedback.labels.contains(QStringLiteral("Emails remaining to be prepared: %1").arg(kParticipants)))
      << feedback.labels.join(u'|').toStdString();
  EXPECT_FALSE(feedback.progressOpen);
  EXPECT_FALSE(window->document().busy());
  EXPECT_EQ(page->Content()->text(), "Cancelled: no email sent");
  EXPECT_FALSE(page->SocketEmailSSL()->sending());
  EXPECT_EQ(page->SocketEmailSSL()->queued(), 0) << "nothing is left to go";
  EXPECT_TRUE(page->ProgressBar1()->isHidden());
  EXPECT_TRUE(server.messages().isEmpty());
}

// X while the mails go: none goes after the press but the one the server holds whole, and the
// page says how many went, as many as the server took.
TEST_F(BracketSendTest, TheXStopsTheSendingAndThePageSaysHowManyWent) {
  constexpr int kParticipants = 40, kLate = 10;
  SmtpTestServer server(false);
  ASSERT_NO_FATAL_FAILURE(sendUntilTheServerHolds(server, kParticipants, kLate));
  ASSERT_FALSE(page->bdisconnect()->isHidden());
  QTest::mouseClick(page->bdisconnect(), Qt::LeftButton);
  EXPECT_TRUE(page->ProgressBar1()->isHidden());
  EXPECT_EQ(page->Content()->text(), "Stopping...") << "the run has not ended yet";
  server.release();
  ASSERT_TRUE(sendEnded());
  const QList<QJsonObject> mails = server.messages();
  ASSERT_EQ(mails.size(), kLate) << "nothing goes after the press";
  EXPECT_EQ(server.recipients().join(u' ').toStdString(), addresses.mid(0, kLate).join(u' ').toStdString())
      << "no message starts after the press";
  EXPECT_EQ(mails.last().value("rcpt_tos").toArray().at(0).toString(), addresses[kLate - 1]);
  EXPECT_EQ(page->Content()->text(),
            QStringLiteral("Stopped: %1 of %2 emails sent").arg(kLate).arg(kParticipants));
  EXPECT_TRUE(page->ProgressBar1()->isHidden());
  expectNoErrorBox();
}

// A refusal's box that waits in a loop of its own, as a box shown with exec() does, is up when
// the server answers the message it held at the stop: the run's end comes inside it, behind what
// the run told before, and says what the server took; nothing is written over it once the box is
// answered.
TEST_F(BracketSendTest, AStopThatEndsUnderARefusalsBoxSaysWhatTheServerTook) {
  constexpr int kParticipants = 6, kRefused = 2, kLate = 4;
  SmtpTestServer server(false);
  ASSERT_TRUE(server.ready());
  ASSERT_NE(openBracketSend(server, kParticipants, kLate), nullptr);
  refuse({kRefused});
  QStringList underTheBox;
  feedback.whileAsking = [&](const Question &asked) {
    if (!asked.message.startsWith("Error: "))
      return;
    underTheBox << page->Content()->text();
    server.release();
    EXPECT_TRUE(sendEnded());
  };
  page->bSend()->click();
  // The refusal ended a connection.
  ASSERT_TRUE(server.waitForLine("holding"));
  QTest::mouseClick(page->bdisconnect(), Qt::LeftButton);
  ASSERT_TRUE(TestWait::until([&] { return !underTheBox.isEmpty() && !page->SocketEmailSSL()->sending(); },
                              "the box and the send's end"));
  EXPECT_EQ(underTheBox.join(u'|').toStdString(), "Stopping...");
  const QList<QJsonObject> mails = server.messages();
  EXPECT_EQ(mails.size(), kLate - 1);
  EXPECT_EQ(
      page->Content()->text().toStdString(),
      QStringLiteral("Stopped: %1 of %2 emails sent").arg(mails.size()).arg(kParticipants).toStdString());
  EXPECT_TRUE(feedback.questions.last().message.startsWith("Error: 550"))
      << feedback.questions.last().message.toStdString();
}

// The page's line counts each send's own mails: a refusal's word goes with the send it came in,
// and the next send says only how many of its own went.
TEST_F(BracketSendTest, EachSendsLineCountsItsOwnMails) {
  constexpr int kParticipants = 6, kRefused = 3;
  SmtpTestServer server(false);
  ASSERT_TRUE(server.ready());
  ASSERT_NE(openBracketSend(server, kParticipants), nullptr);
  const QString good = addresses[kRefused - 1];
  refuse({kRefused});
  QStringList lines;
  QObject::connect(page->SocketEmailSSL(), &SmtpClient::messageAccepted, page,
                   [&] { lines << page->Content()->text(); });
  ASSERT_TRUE(sendAndWait());
  EXPECT_EQ(page->Content()->text(), "Error occured. 5 of 6 emails sent");
  EXPECT_EQ(lines.last(), "Error occured. 5 of 6 emails sent");

  entry(kRefused).email = addresses[kRefused - 1] = good;
  page->mailToFld()->setPlainText(addresses.join(u','));
  lines.clear();
  ASSERT_TRUE(sendAndWait());
  QStringList counted;
  for (int sent = 1; sent <= kParticipants; ++sent)
    counted << QStringLiteral("%1 of %2 emails sent").arg(sent).arg(kParticipants);
  EXPECT_EQ(lines.join(u'|').toStdString(), counted.join(u'|').toStdString());
  EXPECT_EQ(page->Content()->text(), "Email has been sent");
  EXPECT_EQ(server.messages().size(), 2 * kParticipants - 1);
}

// The program's own boxes for the errors that a send meets (a refusal, a failed connection), each
// shown while the send goes on: whether one waited in a loop of its own, seen from a turn of the
// loop that ran after it showed.
class ErrorBoxes : public QObject {
public:
  ErrorBoxes() { qApp->installEventFilter(this); }

  QList<QPointer<QMessageBox>> shown;
  bool waitedInALoop = false;

protected:
  bool eventFilter(QObject *watched, QEvent *event) override {
    auto *box = qobject_cast<QMessageBox *>(watched);
    if (event->type() != QEvent::Show || !box || !box->text().startsWith(QLatin1String("Error: ")) ||
        shown.contains(box))
      return false;
    shown.append(box);
    // A box shown with exec() runs the loop it waits in one level down from where it showed. It
    // is answered there, so that the case goes on to fail rather than wait on it.
    QTimer::singleShot(0, box, [this, box, level = QThread::currentThread()->loopLevel()] {
      if (QThread::currentThread()->loopLevel() <= level)
        return;
      waitedInALoop = true;
      box->reject();
    });
    return false;
  }
};

// The box of a refusal or of a failed connection, the program's own, waits in no loop: the send
// goes on under it and ends, and the page's caller has the loop back while it is up. It stands
// over its pool's window alone and takes Return or Escape, each box its own.
TEST_F(BracketSendTest, AnErrorsBoxWaitsInNoLoopAndTakesItsKeys) {
  constexpr int kParticipants = 6;
  SmtpTestServer server(false);
  ASSERT_TRUE(server.ready());
  struct Case {
    const char *what;
    int port;
    std::initializer_list<int> refused;
    const char *line;
  } cases[] = {
      {"two refusals", server.port(), {2, 5}, "Error occured. 4 of 6 emails sent"},
      {"no server", TestPaths::freeLocalPort(), {}, "Error occured. 0 of 6 emails sent"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_NE(openBracketSend(c.port, kParticipants), nullptr);
    refuse(c.refused);
    GuiFeedback gui;
    Feedback *const previous = Feedback::install(&gui);
    const auto restore = qScopeGuard([previous] { Feedback::install(previous); });
    ErrorBoxes boxes;
    const qsizetype count = std::max<qsizetype>(1, qsizetype(c.refused.size()));
    page->bSend()->click();
    ASSERT_TRUE(TestWait::until(
        [&] { return boxes.waitedInALoop || (boxes.shown.size() == count && !page->SocketEmailSSL()->sending()); },
        "the errors' boxes and the send's end"));
    ASSERT_FALSE(boxes.waitedInALoop) << "an error's box waited in a loop of its own";
    EXPECT_EQ(page->Content()->text().toStdString(), c.line);
    // The newest first: what stands over another box is not this case's.
    for (qsizetype i = count - 1; i >= 0; --i) {
      const QPointer<QMessageBox> box = boxes.shown[i];
      ASSERT_TRUE(box && box->isVisible()) << "box " << i << " went unanswered";
      EXPECT_EQ(box->windowModality(), Qt::WindowModal);
      EXPECT_EQ(WorkUnderWay::windowOf(box), static_cast<QObject *>(window));
      QTest::keyClick(box, i % 2 ? Qt::Key_Escape : Qt::Key_Return);
      EXPECT_TRUE(TestWait::until([&] { return !box || !box->isVisible(); }, "the box to take its key"));
    }
    EXPECT_EQ(page->Content()->text().toStdString(), c.line);
    window->document().SetSaved(true);
    delete window;
  }
}

// A mail sent while a stopped send still waits for the server's answer goes once that send has
// ended, and the page keeps the stop's count beside the new send's word.
TEST_F(BracketSendTest, ASendMadeWhileAStopWindsDownKeepsTheStopsCount) {
  constexpr int kParticipants = 40, kLate = 10;
  SmtpTestServer server(false);
  ASSERT_NO_FATAL_FAILURE(sendUntilTheServerHolds(server, kParticipants, kLate));
  QTest::mouseClick(page->bdisconnect(), Qt::LeftButton);
  page->pmAttach()->setCurrentIndex(0);
  page->mailToFld()->setPlainText(QStringLiteral("next@x.org"));
  page->bSend()->click();
  QStringList greeted;
  const QMetaObject::Connection watch =
      QObject::connect(page->SocketEmailSSL(), &SmtpClient::connectionEstablished,
                       [&] { greeted << page->Content()->text(); });
  server.release();
  ASSERT_TRUE(sendEnded());
  QObject::disconnect(watch);
  // The stopped send's own greeting may come first: the page's loop had not yet turned for it.
  ASSERT_FALSE(greeted.isEmpty());
  EXPECT_EQ(greeted.last(),
            QStringLiteral("Stopped: %1 of %2 emails sent. Ready to send").arg(kLate).arg(kParticipants));
  EXPECT_EQ(server.messages().size(), kLate + 1);
  EXPECT_EQ(page->Content()->text(), "Email has been sent");
  expectNoErrorBox();
}

// A close of the window or Quit while mail goes asks first: Cancel keeps the window and the send,
// Stop Sending closes the window and sends nothing more.
TEST_F(BracketSendTest, CloseAndQuitWhileMailGoesAskFirst) {
  constexpr int kParticipants = 40, kLate = 10;
  struct Case {
    const char *what;
    std::function<void(MainWindow &)> close;
  } cases[] = {
      {"the window's close", [](MainWindow &w) { w.close(); }},
      {"File > Quit", [](MainWindow &) { quit(); }},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    SmtpTestServer server(false);
    ASSERT_TRUE(server.ready());
    ASSERT_NE(openBracketSend(server, kParticipants, kLate), nullptr);
    page->bSend()->click();
    ASSERT_EQ(server.firstOf({"holding", "closed"}).toStdString(), "holding");
    // The client heard the server take each message before it began the next: what it heard of
    // those before the held one waits only for a turn of the loop, and no more is to come.
    QCoreApplication::sendPostedEvents();
    ASSERT_EQ(page->SocketEmailSSL()->accepted(), kLate - 1) << "the mails the page knows went";
    EXPECT_EQ(page->Content()->text(),
              QStringLiteral("%1 of %2 emails sent").arg(kLate - 1).arg(kParticipants));
    const QPointer<MainWindow> open(window);
    const qsizetype asked = feedback.questions.size();
    feedback.answers = {Feedback::kCancel};
    closeAndAsk(c.close);
    ASSERT_EQ(feedback.questions.size(), asked + 1);
    const Question &question = feedback.questions.last();
    EXPECT_EQ(question.message, "Email from the document 'Mail Pool' is still being sent.");
    EXPECT_EQ(
        question.explanation,
        QStringLiteral("%1 of %2 emails have been sent. If you close it now, the rest will not be sent.")
            .arg(kLate - 1)
            .arg(kParticipants));
    EXPECT_EQ(question.actionCaption, "Stop Sending");
    EXPECT_EQ(question.cancelCaption, "Cancel");
    EXPECT_TRUE(question.cancelIsDefault);
    ASSERT_TRUE(open && open->isVisible()) << "Cancel keeps the window";
    EXPECT_TRUE(page->SocketEmailSSL()->sending() && !page->SocketEmailSSL()->stopping());

    feedback.answers = {Feedback::kAction};
    closeAndAsk(c.close);
    EXPECT_EQ(feedback.questions.size(), asked + 2);
    EXPECT_TRUE(!open || !open->isVisible()) << "Stop Sending closes the window";
    server.release();
    EXPECT_TRUE(TestWait::until([&] { return open.isNull(); }, "the window's end"));
    window = nullptr;
    page = nullptr;
    const QList<QJsonObject> mails = server.messages();
    EXPECT_GE(mails.size(), kLate - 1);
    EXPECT_LE(mails.size(), kLate) << "nothing goes after the answer";
  }
}

// The question a close raises while mail goes stays up as the send goes on: the count it gives
// follows the mails the server takes, so Stop Sending is answered on the true figure.
TEST_F(BracketSendTest, TheCloseQuestionsCountFollowsTheMailsThatGoWhileItIsUp) {
  constexpr int kParticipants = 40, kLate = 10, kLater = 20;
  SmtpTestServer server(false);
  ASSERT_TRUE(server.ready());
  ASSERT_NE(openBracketSend(server, kParticipants, kLate), nullptr);
  // A second participant whose mail the server holds.
  entry(kLater).email = QStringLiteral("late%1@x.org").arg(kLater);
  addresses[kLater - 1] = entry(kLater).email;
  page->mailToFld()->setPlainText(addresses.join(u','));
  page->bSend()->click();
  ASSERT_EQ(server.firstOf({"holding", "closed"}).toStdString(), "holding");
  QCoreApplication::sendPostedEvents();
  ASSERT_EQ(page->SocketEmailSSL()->accepted(), kLate - 1);
  // The close's question on the screen, as the user sees it.
  GuiFeedback gui;
  const auto restore = qScopeGuard([previous = Feedback::install(&gui)] { Feedback::install(previous); });
  closeAndAsk([](MainWindow &w) { w.close(); });
  QPointer<QMessageBox> question;
  for (QWidget *shown : QApplication::topLevelWidgets())
    if (auto *box = qobject_cast<QMessageBox *>(shown); box && box->isVisible())
      question = box;
  ASSERT_TRUE(question) << "the close asked nothing";
  const auto count = [](int sent) {
    return QStringLiteral("%1 of %2 emails have been sent. If you close it now, the rest will not be sent.")
        .arg(sent)
        .arg(kParticipants)
        .toStdString();
  };
  EXPECT_EQ(question->informativeText().toStdString(), count(kLate - 1));

  // The held mail goes, and those after it up to the next the server holds.
  server.release();
  ASSERT_TRUE(TestWait::until([&] { return page->SocketEmailSSL()->accepted() == kLater - 1; },
                              "the mails up to the second held one"));
  ASSERT_TRUE(question && question->isVisible()) << "the send still goes: its question stays";
  // The question looks again at what it asks about now and then: after two looks it shows what
  // the page knows now, whatever look came first.
  int looks = 0;
  const TimerEventsOf watch(*question, [&looks] { ++looks; });
  ASSERT_TRUE(TestWait::until([&] { return looks >= 2 || !question; }, "the question's looks"));
  ASSERT_TRUE(question);
  EXPECT_EQ(question->informativeText().toStdString(), count(kLater - 1)) << "the count went stale";

  for (QAbstractButton *button : question->buttons())
    if (button->text() == QLatin1String("Cancel"))
      button->click();
  server.release();
  ASSERT_TRUE(sendEnded());
  EXPECT_EQ(server.messages().size(), kParticipants);
}

// A box up and shown whose text begins so; nullptr when none is.
QMessageBox *shownBox(const char *begins) {
  for (QWidget *shown : QApplication::topLevelWidgets())
    if (auto *box = qobject_cast<QMessageBox *>(shown);
        box && box->isVisible() && box->text().startsWith(QLatin1String(begins)))
      return box;
  return nullptr;
}

void press(QMessageBox &box, const char *caption) {
  for (QAbstractButton *button : box.buttons())
    if (button->text() == QLatin1String(caption)) {
      QTest::mouseClick(button, Qt::LeftButton);
      return;
    }
  ADD_FAILURE() << "no button " << caption;
}

// The server refuses a participant's mail while the close's question about the send is up: the
// refusal's box comes up over the window. The send then ends, and its question goes by itself.
// The refusal's box stays until it is answered, whatever question goes meanwhile, and the close
// waits on it, saying no refusal: once the box is answered the close goes on as the user asked,
// asking about the pool's change first where it has one, and a Quit goes on with it.
TEST_F(BracketSendTest, ARefusalsBoxOverTheSendsQuestionStaysAndTheCloseGoesOnOnceItIsAnswered) {
  constexpr int kParticipants = 6, kLate = 2, kRefused = 4;
  const struct {
    const char *what;
    std::function<void(MainWindow &)> close;
    bool changed;
  } cases[] = {
      {"the window's close, the pool saved", [](MainWindow &w) { w.close(); }, false},
      {"File > Quit, the pool changed", [](MainWindow &) { quit(); }, true},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    SmtpTestServer server(false);
    ASSERT_TRUE(server.ready());
    ASSERT_NE(openBracketSend(server, kParticipants, kLate), nullptr);
    // The boxes on the screen, as the user sees them.
    GuiFeedback gui;
    const auto restore = qScopeGuard([previous = Feedback::install(&gui)] { Feedback::install(previous); });
    entry(kRefused).email = addresses[kRefused - 1] = QStringLiteral("reject%1@x.org").arg(kRefused);
    page->mailToFld()->setPlainText(addresses.join(u','));
    window->document().SetSaved(!c.changed);
    const QPointer<MainWindow> open(window);
    const QPointer<ccEmailManager> mailing(page);
    page->bSend()->click();
    ASSERT_EQ(server.firstOf({"holding", "closed"}).toStdString(), "holding");
    closeAndAsk(c.close);
    const QPointer<QMessageBox> question = shownBox("Email from the document");
    ASSERT_TRUE(question) << "the close asked nothing";
    server.release();
    QPointer<QMessageBox> refusal;
    bool refused = false;
    ASSERT_TRUE(TestWait::until(
        [&] {
          if (!refused)
            refused = (refusal = shownBox("Error: 550")) != nullptr;
          return refused && mailing && !mailing->SocketEmailSSL()->sending() && !question;
        },
        "the refusal's box, the send's end and its question gone"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(refusal && refusal->isVisible()) << "the refusal's box went unread with the question";
    ASSERT_TRUE(open && open->isVisible());
    ASSERT_EQ(open->statusBar()->currentMessage().toStdString(), "") << "the close did not wait on the box";
    EXPECT_EQ(shownBox("Do you want to save"), nullptr) << "the close asked on under the unread box";
    EXPECT_TRUE(open->document().closing());

    press(*refusal, "OK");
    if (c.changed) {
      ASSERT_TRUE(
          TestWait::until([] { return shownBox("Do you want to save") != nullptr; }, "the save question"));
      press(*shownBox("Do you want to save"), "Don't Save");
    }
    EXPECT_TRUE(
        TestWait::until([&] { return !open || !open->isVisible(); }, "the close, once the box was answered"));
    window = nullptr;
    page = nullptr;
    EXPECT_EQ(server.messages().size(), kParticipants - 1);
  }
}

// Keeps each question asked without waiting, to be answered when the case says.
class LateAnswers : public ScriptedFeedback {
public:
  void askThen(const Question &question, QObject *, std::function<std::optional<Question>()>,
               std::function<void(int)> answered) override {
    questions.append(question);
    pending.append(std::move(answered));
  }
  QList<std::function<void(int)>> pending;
};

// A close's question answered only once its pool's window has gone (a sink whose answers come
// late; the window deleted as the program ends): the answer finds nothing to act on, neither the
// send's question (Stop Sending) nor the pool's own (Save).
TEST_F(BracketSendTest, AnAnswerThatComesOnceTheWindowHasGoneActsOnNothing) {
  constexpr int kParticipants = 12, kLate = 3;
  for (const bool sending : {true, false}) {
    SCOPED_TRACE(sending ? "Stop Sending to the send's question" : "Save to the pool's own question");
    SmtpTestServer server(false);
    ASSERT_TRUE(server.ready());
    ASSERT_NE(openBracketSend(server, kParticipants, kLate), nullptr);
    if (sending) {
      page->bSend()->click();
      ASSERT_EQ(server.firstOf({"holding", "closed"}).toStdString(), "holding");
    } else {
      window->document().SetSaved(false);
    }
    LateAnswers late;
    closeAndAsk([](MainWindow &w) { w.close(); });
    ASSERT_EQ(late.pending.size(), 1);
    EXPECT_TRUE(late.questions.last().message.startsWith(sending ? "Email from" : "Do you want to save"))
        << late.questions.last().message.toStdString();
    window->document().SetSaved(true);
    delete window;
    window = nullptr;
    page = nullptr;
    late.pending.takeFirst()(Feedback::kAction);
    if (sending)
      server.release();
  }
}

TEST_F(EmailPageTest, FailedSendsAreReportedNotAsSent) {
  SmtpTestServer server(false);
  ASSERT_TRUE(server.ready());
  struct Case {
    int port;
    QString to;
  } cases[] = {{TestPaths::freeLocalPort(), "a@x.org"}, {server.port(), "reject-me@x.org"}};
  for (const Case &c : cases) {
    ASSERT_NE(openPage(2, {{"SMTP Server", "127.0.0.1"},
                           {"SMTP Port", QString::number(c.port)},
                           {"SMTP Email Address", "keeper@x.org"}}),
              nullptr);
    page->pmAttach()->setCurrentIndex(0);
    page->mailToFld()->setPlainText(c.to);
    const qsizetype asked = feedback.questions.size();
    ASSERT_TRUE(sendAndWait());
    EXPECT_EQ(page->Content()->text(), "Error occured. 0 of 1 emails sent");
    ASSERT_GT(feedback.questions.size(), asked);
    EXPECT_TRUE(feedback.questions.last().message.startsWith("Error: "));
    window->document().SetSaved(true);
    delete window;
  }
  EXPECT_TRUE(server.messages().isEmpty());
}

// The message is typed as plain text and goes out as the HTML body: the reader sees it as typed,
// its lines, blank line and indent included, and its mark-up characters as text. Both sends,
// the one message and the participants' bracket mails.
TEST_F(EmailPageTest, TheTypedMessageReadsAsTypedInItsHtmlBody) {
  SmtpTestServer server(false);
  ASSERT_TRUE(server.ready());
  const QStringList lines = {"Hello <b>all</b> & \"friends\",", "  the standings are in:  see them.", "",
                             "<i>Bye</i> &amp; out"};
  for (const int attach : {0, 2}) {
    SCOPED_TRACE(attach);
    ASSERT_NE(openPage(3, {{"SMTP Server", "127.0.0.1"},
                           {"SMTP Port", QString::number(server.port())},
                           {"SMTP Email Address", "keeper@x.org"}}),
              nullptr);
    ASSERT_TRUE(page->cbHTML()->isChecked()) << "a pool sends HTML unless it says otherwise";
    entry(1).email = "amy@x.org";
    page->pmAttach()->setCurrentIndex(attach);
    page->mailToFld()->setPlainText("amy@x.org");
    page->messageFld()->clear();
    for (qsizetype i = 0; i < lines.size(); ++i) {
      if (i > 0)
        QTest::keyClick(page->messageFld(), Qt::Key_Return);
      QTest::keyClicks(page->messageFld(), lines[i]);
    }
    const qsizetype before = server.messages().size();
    ASSERT_TRUE(sendAndWait());
    const QList<QJsonObject> mails = server.messages();
    ASSERT_EQ(mails.size(), before + 1);
    const QJsonObject body = mails.last().value("parts").toArray().at(0).toObject();
    EXPECT_EQ(body.value("type").toString(), "text/html");
    const QString html = body.value("text").toString();
    EXPECT_FALSE(html.contains("<b>") || html.contains("<i>")) << html.toStdString();
    // What a reader shows: the text Chromium lays out from the body.
    const QString dom =
        HeadlessChromium::renderedDom(html + "<script>document.body.setAttribute('data-result', "
                                             "encodeURIComponent(document.body.innerText))</script>");
    QString shown = QUrl::fromPercentEncoding(HeadlessChromium::result(dom).toUtf8());
    shown.replace(QChar::Nbsp, u' ');
    EXPECT_EQ(shown.trimmed().toStdString(), lines.join(u'\n').toStdString()) << html.toStdString();
    window->document().SetSaved(true);
    delete window;
  }
}

} // namespace
