#include "common/ScriptedFeedback.h"
#include "common/TestPaths.h"
#include "common/WaitUntil.h"
#include "model/FileClass.h"
#include "secrets/SecretStore.h"
#include "ui/connection/ccEmailSettings.h"
#include "ui/connection/ccHTTPSettings.h"
#include "ui/connection/dHTTP_Settings.h"
#include "ui/connection/dSMTP_Server.h"
#include "ui/dialogs/ModalDriver.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using ModalDriver::afterShow;
using ModalDriver::press;

namespace {

class SmtpSettingsTest : public ::testing::Test {
protected:
  // The secrets of each case go to a data folder of its own (no keyring answers in the tests).
  void SetUp() override {
    ASSERT_TRUE(secrets.isValid());
    savedData = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", secrets.path().toLocal8Bit());
  }
  void TearDown() override { qputenv("XDG_DATA_HOME", savedData); }

  // A pane filled as the user would, from a pool with a valid account.
  void fill(ccEmailSettings &pane, const QString &address, const QString &server, const QString &port,
            bool auth, const QString &user, const QString &password) {
    pane.Initialize(pool);
    pane.efEmailAddress()->setText(address);
    pane.efServer()->setText(server);
    pane.efPort()->setText(port);
    pane.cbUseAuthentication()->setChecked(auth);
    pane.usernameFld()->setText(user);
    pane.passwordFld()->setText(password);
  }

  QTemporaryDir secrets;
  QByteArray savedData;
  FileClass pool;
  ScriptedFeedback feedback;
};

TEST_F(SmtpSettingsTest, EmptyPoolShowsTheDefaults) {
  ccEmailSettings pane;
  pane.Initialize(pool);
  EXPECT_EQ(pane.usernameFld()->text(), QStringLiteral("YourUserName"));
  EXPECT_TRUE(pane.passwordFld()->text().isEmpty());
  EXPECT_EQ(pane.passwordFld()->echoMode(), QLineEdit::Password);
  EXPECT_EQ(pane.efServer()->text(), QLatin1String(ccEmailSettings::kExampleServer));
  EXPECT_EQ(pane.efPort()->text(), QStringLiteral("25"));
  EXPECT_TRUE(pane.efEmailAddress()->text().isEmpty());
  EXPECT_FALSE(pane.cbUseSSL()->isChecked());
  EXPECT_FALSE(pane.cbUseAuthentication()->isChecked());
  for (QWidget *w : {static_cast<QWidget *>(pane.usernameFld()), static_cast<QWidget *>(pane.passwordFld()),
                     static_cast<QWidget *>(pane.stUsername()), static_cast<QWidget *>(pane.stPassword())})
    EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
  EXPECT_EQ(pane.efServer()->geometry(), QRect(185, 78, 199, 20));
}

struct SaveCase {
  const char *name;
  const char *address;
  const char *server;
  const char *port;
  bool auth;
  const char *user;
  const char *password;
  const char *message; // nullptr: saved
};

class SmtpSaveTest : public SmtpSettingsTest, public ::testing::WithParamInterface<SaveCase> {};

TEST_P(SmtpSaveTest, ChecksRunInOrderAndAFailureStoresNothing) {
  const SaveCase &c = GetParam();
  ccEmailSettings pane;
  fill(pane, QString::fromUtf8(c.address), QString::fromUtf8(c.server), QString::fromUtf8(c.port), c.auth,
       QString::fromUtf8(c.user), QString::fromUtf8(c.password));
  QString message = QStringLiteral("unchanged");
  const bool saved = pane.SaveValues(message);
  if (c.message) {
    EXPECT_FALSE(saved);
    EXPECT_EQ(message, QString::fromUtf8(c.message));
    EXPECT_FALSE(pool.HasKey(QStringLiteral("SMTP Server")));
    EXPECT_FALSE(pool.HasKey(QStringLiteral("SMTP Email Address")));
    EXPECT_EQ(pane.usernameFld()->text(), QString::fromUtf8(c.user)); // fields keep what was typed
  } else {
    EXPECT_TRUE(saved);
    EXPECT_EQ(message, QStringLiteral("unchanged"));
    EXPECT_EQ(pool.GetString(QStringLiteral("SMTP Email Address"), QString()), QString::fromUtf8(c.address));
    EXPECT_EQ(pool.GetString(QStringLiteral("SMTP Server"), QString()), QString::fromUtf8(c.server));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SmtpSaveTest,
    ::testing::Values(
        SaveCase{"emptyAddress", "", "", "", false, "", "",
                 "Email field is not vaild. Please enter a valid email address."},
        SaveCase{"emptyServer", "me@example.com", "", "25", false, "", "",
                 "All required fields must be filled in."},
        SaveCase{"emptyPort", "me@example.com", "smtp.example.com", "", false, "", "",
                 "All required fields must be filled in."},
        SaveCase{"passwordMissing", "me@example.com", "smtp.example.com", "25", true, "me", "",
                 "User Name and Password are required when using Authentication."},
        SaveCase{"userMissing", "me@example.com", "smtp.example.com", "25", true, "", "pw",
                 "User Name and Password are required when using Authentication."},
        SaveCase{"bothMissing", "me@example.com", "smtp.example.com", "25", true, "", "",
                 "User Name and Password are required when using Authentication."},
        SaveCase{"domainWithoutDot", "me@localhost", "smtp.example.com", "25", false, "", "",
                 "Email field is not vaild. Please enter a valid email address."},
        SaveCase{"wordsAroundAddress", "Me <me@example.com>", "smtp.example.com", "25", false, "", "",
                 "Email field is not vaild. Please enter a valid email address."},
        SaveCase{"lineBreakAfterAddress", "me@example.com\r\nBcc: x@example.com", "smtp.example.com", "25",
                 false, "", "", "Email field is not vaild. Please enter a valid email address."},
        SaveCase{"singleLetterLastLabel", "me@example.c", "smtp.example.com", "25", false, "", "", nullptr},
        SaveCase{"capitals", "Me.Name@Example.COM", "smtp.example.com", "25", false, "", "", nullptr},
        SaveCase{"blankServerCounts", "me@example.com", "   ", "25", false, "", "", nullptr},
        SaveCase{"withLogin", "me@example.com", "smtp.example.com", "587", true, "me", "pw", nullptr}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(SmtpSettingsTest, PasswordGoesToTheSecretStoreNeverIntoThePool) {
  ccEmailSettings pane;
  fill(pane, QStringLiteral("me@example.com"), QStringLiteral("smtp.example.com"), QStringLiteral("587.9"),
       true, QStringLiteral("me"), QStringLiteral("hunter2"));
  pane.cbUseSSL()->setChecked(true);
  QString message;
  ASSERT_TRUE(pane.SaveValues(message));
  EXPECT_FALSE(
      pool.GetString(QStringLiteral("SMTP Password"), QString()).contains(QStringLiteral("hunter2")));
  EXPECT_EQ(pool.GetInteger(QStringLiteral("SMTP Port"), 0), 587);
  EXPECT_EQ(pool.GetString(QStringLiteral("SMTP Use SLL"), QString()), QStringLiteral("True"));
  EXPECT_EQ(pool.GetString(QStringLiteral("SMTP Authentication"), QString()), QStringLiteral("True"));
  EXPECT_TRUE(feedback.notices.isEmpty()); // login over SSL: no warning

  ccEmailSettings reopened;
  reopened.Initialize(pool);
  EXPECT_EQ(reopened.passwordFld()->text(), QStringLiteral("hunter2"));
  EXPECT_TRUE(reopened.usernameFld()->isEnabled());
}

TEST_F(SmtpSettingsTest, LoginWithoutSslSaysTheServerMustOfferTls) {
  ccEmailSettings pane;
  fill(pane, QStringLiteral("me@example.com"), QStringLiteral("smtp.example.com"), QStringLiteral("25"), true,
       QStringLiteral("me"), QStringLiteral("pw"));
  QString message;
  ASSERT_TRUE(pane.SaveValues(message));
  ASSERT_EQ(feedback.notices.size(), 1);
  // The client refuses to log in over a plain connection, so the notice must not promise one.
  EXPECT_TRUE(feedback.notices[0].contains(QStringLiteral("never sent without encryption")));
}

TEST_F(SmtpSettingsTest, SavingWithoutLoginEmptiesUserAndPassword) {
  pool.SetString(QStringLiteral("SMTP Password"), QStringLiteral("old-in-document"));
  ccEmailSettings pane;
  fill(pane, QStringLiteral("me@example.com"), QStringLiteral("smtp.example.com"), QStringLiteral("25"),
       false, QStringLiteral("me"), QStringLiteral("pw"));
  QString message;
  ASSERT_TRUE(pane.SaveValues(message));
  EXPECT_TRUE(pane.usernameFld()->text().isEmpty());
  EXPECT_TRUE(pool.GetString(QStringLiteral("SMTP Username"), QStringLiteral("x")).isEmpty());
  EXPECT_TRUE(pool.GetString(QStringLiteral("SMTP Password"), QStringLiteral("x")).isEmpty());
  ccEmailSettings reopened;
  reopened.Initialize(pool);
  EXPECT_TRUE(reopened.usernameFld()->text().isEmpty()); // present and empty, not "YourUserName"
  EXPECT_TRUE(reopened.passwordFld()->text().isEmpty());
}

TEST_F(SmtpSettingsTest, DialogStoresOnSaveOnlyAndKeepsFailedEntries) {
  QWidget mainWindow;
  mainWindow.show();
  pool.SetBoolean(QStringLiteral("SMTP Use SLL"), false);
  {
    dSMTP_Server dialog(&mainWindow, pool);
    afterShow(dialog, [&] {
      dialog.ccSettings()->cbUseSSL()->click();
      press(dialog, Qt::Key_Escape);
    });
    dialog.ShowModal();
    EXPECT_TRUE(dialog.cancelled);
    // The SSL choice waits for a confirmed dialog like every other field.
    EXPECT_FALSE(pool.GetBoolean(QStringLiteral("SMTP Use SLL"), true));
    EXPECT_FALSE(pool.HasKey(QStringLiteral("SMTP Server")));
  }
  dSMTP_Server dialog(&mainWindow, pool);
  bool stayedOpen = false;
  afterShow(dialog, [&] {
    dialog.bSave()->click(); // address empty
    stayedOpen = dialog.isVisible();
    dialog.ccSettings()->efEmailAddress()->setText(QStringLiteral("pool@example.com"));
    dialog.ccSettings()->cbUseSSL()->click();
    press(dialog, Qt::Key_Return);
  });
  dialog.ShowModal();
  EXPECT_TRUE(stayedOpen);
  EXPECT_EQ(feedback.notices.value(0),
            QStringLiteral("Email field is not vaild. Please enter a valid email address."));
  EXPECT_FALSE(dialog.cancelled);
  EXPECT_EQ(pool.GetString(QStringLiteral("SMTP Email Address"), QString()),
            QStringLiteral("pool@example.com"));
  EXPECT_TRUE(pool.GetBoolean(QStringLiteral("SMTP Use SLL"), false));
  EXPECT_EQ(dialog.size(), QSize(401, 308));
}

// ---- Proxy settings --------------------------------------------------------------------

TEST(HttpSettingsPaneTest, InitializeSelectsByStoredType) {
  const struct {
    const char *name;
    int type; // -2: absent
    int selected;
    bool enabled;
  } cases[] = {
      {"absent", -2, 0, false}, {"direct", 0, 0, false}, {"neverSet", -1, 1, true}, {"other", 2, 1, true}};
  for (const auto &c : cases) {
    FileClass pool;
    if (c.type != -2)
      pool.SetInteger(QStringLiteral("Proxy Connection Type"), c.type);
    pool.SetString(QStringLiteral("HTTP Proxy Address"), QStringLiteral("proxy.example"));
    ccHTTPSettings pane;
    pane.Initialize(pool);
    EXPECT_TRUE(pane.rbConnection(c.selected)->isChecked()) << c.name;
    EXPECT_EQ(pane.selectedIndex(), c.selected) << c.name;
    EXPECT_EQ(pane.fldProxy()->isEnabled(), c.enabled) << c.name;
    EXPECT_EQ(pane.fldPort()->isEnabled(), c.enabled) << c.name;
    // Loaded after the selection: a direct pane still shows the stored values.
    EXPECT_EQ(pane.fldProxy()->text(), QStringLiteral("proxy.example")) << c.name;
    EXPECT_EQ(pane.fldPort()->text(), QStringLiteral("8080")) << c.name;
  }
}

struct ProxySaveCase {
  const char *name;
  bool manual;
  const char *address;
  const char *port;
  bool saved;
  const char *storedAddress;
  int storedPort;
};

class HttpSaveTest : public ::testing::TestWithParam<ProxySaveCase> {};

TEST_P(HttpSaveTest, SaveChecksManualFieldsAndStripsTheAddress) {
  const ProxySaveCase &c = GetParam();
  ScriptedFeedback feedback;
  FileClass pool;
  pool.SetInteger(QStringLiteral("Proxy Connection Type"), 0);
  ccHTTPSettings pane;
  pane.Initialize(pool);
  if (c.manual)
    pane.rbConnection(1)->click();
  pane.fldProxy()->setText(QString::fromUtf8(c.address));
  pane.fldPort()->setText(QString::fromUtf8(c.port));
  EXPECT_EQ(pane.SaveSettings(), c.saved);
  if (!c.saved) {
    EXPECT_EQ(feedback.notices, QStringList{QStringLiteral("Internet Settings: Missing Field.")});
    EXPECT_FALSE(pool.HasKey(QStringLiteral("HTTP Proxy Address")));
    return;
  }
  EXPECT_EQ(pool.GetInteger(QStringLiteral("Proxy Connection Type"), -1), c.manual ? 1 : 0);
  EXPECT_EQ(pool.GetString(QStringLiteral("HTTP Proxy Address"), QStringLiteral("?")),
            QString::fromUtf8(c.storedAddress));
  EXPECT_EQ(pool.GetInteger(QStringLiteral("HTTP Proxy Port"), -1), c.storedPort);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HttpSaveTest,
    ::testing::Values(ProxySaveCase{"emptyAddress", true, "", "8080", false, "", 0},
                      ProxySaveCase{"emptyPort", true, "proxy.example", "", false, "", 0},
                      ProxySaveCase{"blankAddress", true, "   ", "8080", true, "", 8080},
                      ProxySaveCase{"blanksInside", true, " prox y.\texample\r\n", "80", true,
                                    "proxy.example", 80},
                      ProxySaveCase{"fullStopPort", true, "proxy.example", ".", true, "proxy.example", 0},
                      ProxySaveCase{"fractionPort", true, "proxy.example", "80.5", true, "proxy.example", 80},
                      ProxySaveCase{"directNoCheck", false, "", "", true, "", 0}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(HttpSettingsPaneTest, DirectClearsAndDisablesAndManualEnablesEmpty) {
  FileClass pool;
  pool.SetInteger(QStringLiteral("Proxy Connection Type"), 1);
  pool.SetString(QStringLiteral("HTTP Proxy Address"), QStringLiteral("proxy.example"));
  pool.SetInteger(QStringLiteral("HTTP Proxy Port"), 3128);
  ccHTTPSettings pane;
  pane.Initialize(pool);
  pane.rbConnection(0)->click();
  EXPECT_TRUE(pane.fldProxy()->text().isEmpty());
  EXPECT_FALSE(pane.fldPort()->isEnabled());
  pane.rbConnection(1)->click();
  EXPECT_TRUE(pane.fldProxy()->isEnabled());
  EXPECT_TRUE(pane.fldPort()->text().isEmpty());
  pane.rbConnection(0)->click();
  ASSERT_TRUE(pane.SaveSettings());
  EXPECT_EQ(pool.GetInteger(QStringLiteral("Proxy Connection Type"), -1), 0);
  EXPECT_EQ(pool.GetString(QStringLiteral("HTTP Proxy Address"), QStringLiteral("?")), QString());
  EXPECT_EQ(pool.GetInteger(QStringLiteral("HTTP Proxy Port"), -1), 0);

  FileClass direct; // opened on Direct and untouched: the loaded values go back
  direct.SetInteger(QStringLiteral("Proxy Connection Type"), 0);
  direct.SetString(QStringLiteral("HTTP Proxy Address"), QStringLiteral("kept.example"));
  direct.SetInteger(QStringLiteral("HTTP Proxy Port"), 8080);
  ccHTTPSettings untouched;
  untouched.Initialize(direct);
  ASSERT_TRUE(untouched.SaveSettings());
  EXPECT_EQ(direct.GetString(QStringLiteral("HTTP Proxy Address"), QString()),
            QStringLiteral("kept.example"));
  EXPECT_EQ(direct.GetInteger(QStringLiteral("HTTP Proxy Port"), -1), 8080);
}

TEST(ConnectionPortFieldsTest, TypingKeepsOnlyDigitsAndFullStops) {
  FileClass pool;
  pool.SetInteger(QStringLiteral("Proxy Connection Type"), 1);
  ccEmailSettings mail;
  mail.Initialize(pool);
  ccHTTPSettings proxy;
  proxy.Initialize(pool);
  for (QLineEdit *port :
       {static_cast<QLineEdit *>(mail.efPort()), static_cast<QLineEdit *>(proxy.fldPort())}) {
    port->clear();
    QTest::keyClicks(port, QStringLiteral("8a0 8-0.x5"));
    QTest::keyClick(port, Qt::Key_Backspace);
    EXPECT_EQ(port->text(), QStringLiteral("8080.")) << port->objectName().toStdString();
  }
}

// Any port shows whole, in whatever font the platform gives the field: nothing scrolls away.
TEST(ConnectionPortFieldsTest, EveryDigitOfAPortShows) {
  FileClass pool;
  pool.SetInteger(QStringLiteral("Proxy Connection Type"), 1);
  ccEmailSettings mail;
  mail.Initialize(pool);
  mail.show();
  ccHTTPSettings proxy;
  proxy.Initialize(pool);
  proxy.show();
  for (QLineEdit *port :
       {static_cast<QLineEdit *>(mail.efPort()), static_cast<QLineEdit *>(proxy.fldPort())}) {
    for (const QString &number : {QStringLiteral("2525"), QStringLiteral("65535")}) {
      port->setText(number);
      auto cursorAt = [port](int position) {
        port->setCursorPosition(position);
        port->repaint(); // the field scrolls to its cursor as it paints
        return port->inputMethodQuery(Qt::ImCursorRectangle).toRect().center().x();
      };
      const int start = cursorAt(0);
      const int end = cursorAt(int(number.size()));
      const std::string label = port->objectName().toStdString() + " " + number.toStdString();
      EXPECT_EQ(end - start, port->fontMetrics().horizontalAdvance(number)) << label;
      EXPECT_EQ(cursorAt(0), start) << label;
      EXPECT_LT(end, port->contentsRect().right()) << label;
    }
  }
}

TEST(HttpSettingsDialogTest, FirstUseShowsTheDialogUntilTheTypeIsSet) {
  ScriptedFeedback feedback;
  QWidget mainWindow;
  mainWindow.show();
  FileClass pool;
  auto answerWith = [](bool save) {
    return TestWait::nextTurn([save] {
      auto *dialog = qobject_cast<dHTTP_Settings *>(QApplication::activeModalWidget());
      ASSERT_NE(dialog, nullptr);
      EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Connection Settings"));
      if (save) {
        dialog->ccSettings()->rbConnection(1)->click();
        dialog->ccSettings()->fldProxy()->setText(QStringLiteral("127.0.0.1"));
        dialog->ccSettings()->fldPort()->setText(QStringLiteral("3128"));
        press(*dialog, Qt::Key_Return);
      } else {
        press(*dialog, Qt::Key_Escape);
      }
    });
  };
  bool changed = true;
  const auto cancelling = answerWith(false);
  EXPECT_FALSE(dHTTP_Settings::checkFirstUse(&mainWindow, pool, &changed));
  EXPECT_FALSE(changed);
  EXPECT_FALSE(pool.HasKey(QStringLiteral("Proxy Connection Type"))); // Cancel stores nothing

  const auto saving = answerWith(true);
  EXPECT_TRUE(dHTTP_Settings::checkFirstUse(&mainWindow, pool, &changed));
  EXPECT_TRUE(changed);
  EXPECT_EQ(pool.GetInteger(QStringLiteral("Proxy Connection Type"), -1), 1);
  EXPECT_EQ(pool.GetInteger(QStringLiteral("HTTP Proxy Port"), -1), 3128);

  // Set now: no dialog, nothing to mark.
  EXPECT_TRUE(dHTTP_Settings::checkFirstUse(&mainWindow, pool, &changed));
  EXPECT_FALSE(changed);
}

TEST(ConnectionFormsTest, DialogsRenderAtTheirSizes) {
  FileClass pool;
  dSMTP_Server smtp(nullptr, pool);
  dHTTP_Settings http(nullptr, pool);
  EXPECT_EQ(smtp.size(), QSize(401, 308));
  EXPECT_EQ(http.size(), QSize(390, 210));
  EXPECT_TRUE(smtp.grab().save(TestPaths::outputDir() + QStringLiteral("/dialogs-smtp.png")));
  EXPECT_TRUE(http.grab().save(TestPaths::outputDir() + QStringLiteral("/dialogs-http.png")));
}

} // namespace
