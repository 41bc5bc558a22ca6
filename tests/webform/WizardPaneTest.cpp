#include "../mainwindow/MainWindowFixture.h"

#include "common/TestPaths.h"
#include "webform/ccWebEntryForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTest>

namespace {

class WizardPaneTest : public MainWindowFixture {
protected:
  ccWebEntryForm *openWizard(QList<std::pair<QString, QString>> extra = {}) {
    // The teams notice is a window of its own; its choice not to show it keeps the test unattended.
    extra.append({QStringLiteral("Message Don't Show Web Wizard"), QStringLiteral("True")});
    window = open(4, extra);
    if (!window)
      return nullptr;
    window->MenuAction_CreateWebForm();
    auto *pane = dynamic_cast<ccWebEntryForm *>(window->cclWebEntryForm());
    if (pane) {
      pane->chooseSaveFile = [this](const QString &, const QString &name, const QString &) {
        saveNames << name;
        return dir.filePath(name);
      };
      pane->openFolder = [this](const QString &folder) { opened << folder; };
    }
    return pane;
  }
  QString stored(const QString &key) const {
    return window->document().fc->GetString(key, QStringLiteral("<none>"));
  }
  int page(ccWebEntryForm &p) const { return p.PagePanel1->currentIndex(); }

  MainWindow *window = nullptr;
  QStringList saveNames, opened;
};

TEST_F(WizardPaneTest, FreshPoolOpensOnTheFirstPageWithTheDefaults) {
  ccWebEntryForm *p = openWizard({{QStringLiteral("SMTP Email Address"), QStringLiteral("pm@pool.example")}});
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(page(*p), 0);
  EXPECT_FALSE(p->bBack->isEnabled());
  EXPECT_TRUE(p->rbDatabase[2]->isChecked());
  EXPECT_TRUE(p->rbWebType[1]->isChecked());
  EXPECT_TRUE(p->rbScriptType[1]->isChecked());
  EXPECT_EQ(p->efTitle->text(), QStringLiteral("Kestrova 2015"));
  EXPECT_EQ(p->efEmail->text(), QStringLiteral("pm@pool.example"));
  EXPECT_EQ(p->efTiebreaker->text(), QStringLiteral("(Total Points, final game)"));
  EXPECT_TRUE(p->cbShowSubmit1->isChecked() && p->cbShowSubmit2->isChecked() &&
              p->cbShowFavButton->isChecked());
  EXPECT_FALSE(p->cbHorizontalLayout->isChecked() || p->cbFillForm->isChecked() ||
               p->cbConfirmEmail->isChecked());
  EXPECT_TRUE(p->cbValidateEmail->isChecked());
  EXPECT_EQ(p->comboLimitGames->currentText(), QStringLiteral("63"));
  EXPECT_FALSE(p->cbLimitPicks->isChecked());
  EXPECT_FALSE(p->stWarning->isHidden());

  window->resize(976, 725);
  window->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
  EXPECT_TRUE(window->grab().save(TestPaths::outputDir() + QStringLiteral("/webform-wizard-page0.png")));
  p->rbDatabase[0]->setChecked(true);
  p->bNext_Action();
  p->bNext_Action();
  p->efEmail->setText(QStringLiteral("pm@pool.example"));
  p->bNext_Action();
  ASSERT_EQ(page(*p), 5);
  window->resize(1500, 1000);
  QTest::qWait(50);
  EXPECT_TRUE(
      window->grab().save(TestPaths::outputDir() + QStringLiteral("/webform-wizard-fields-large.png")));
}

TEST_F(WizardPaneTest, SettingsAreStoredAsTheyChange) {
  ccWebEntryForm *p = openWizard();
  ASSERT_NE(p, nullptr);
  p->efEmail->setText(QStringLiteral(" pm @pool.example\t"));
  EXPECT_EQ(stored(QStringLiteral("WebEntry Email")), QStringLiteral("pm@pool.example"));
  EXPECT_EQ(p->efEmail->text(), QStringLiteral(" pm @pool.example\t"));
  p->cbInclude[3]->setChecked(true);
  EXPECT_TRUE(p->cbRequired[3]->isEnabled());
  p->cbRequired[3]->setChecked(true);
  p->cbInclude[3]->setChecked(false);
  EXPECT_FALSE(p->cbRequired[3]->isChecked());
  EXPECT_FALSE(p->cbRequired[3]->isEnabled());
  EXPECT_EQ(stored(QStringLiteral("WebEntry Required Field 3")), QStringLiteral("False"));
  p->cbLimitPicks->setChecked(true);
  EXPECT_EQ(p->comboLimitGames->currentText(), QStringLiteral("48"));
  p->comboLimitGames->setCurrentText(QStringLiteral("60 (Final Four)"));
  EXPECT_EQ(stored(QStringLiteral("Web Entry Form Limit Games Number")), QStringLiteral("60"));
  p->comboLimitGames->setCurrentText(QStringLiteral("none"));
  EXPECT_EQ(stored(QStringLiteral("Web Entry Form Limit Games Number")), QStringLiteral("60"));
  p->cbLimitPicks->setChecked(false);
  EXPECT_EQ(stored(QStringLiteral("Web Entry Form Limit Games Number")), QStringLiteral("63"));
  EXPECT_FALSE(window->document().Saved());
}

TEST_F(WizardPaneTest, JustTheFormKeepsTheSubmitRulesAndWritesTheForm) {
  ccWebEntryForm *p = openWizard();
  ASSERT_NE(p, nullptr);
  const QString submitRules = stored(QStringLiteral("WebEntry Rules"));
  p->rbDatabase[0]->setChecked(true);
  p->bNext_Action();
  ASSERT_EQ(page(*p), 1);
  p->rbWebType[3]->setChecked(true);
  p->bNext_Action();
  ASSERT_EQ(page(*p), 4);
  EXPECT_EQ(p->stPanelTitle[0]->text(), QStringLiteral("No Script Method"));
  EXPECT_TRUE(p->efRules->toPlainText().contains(QStringLiteral("Generate Bracket")));
  EXPECT_EQ(stored(QStringLiteral("WebEntry Rules")), submitRules);
  p->efRules->setPlainText(QStringLiteral("<p>Copy the code</p>"));
  EXPECT_EQ(stored(QStringLiteral("WebEntry Rules No Submit")), QStringLiteral("<p>Copy the code</p>"));
  EXPECT_EQ(stored(QStringLiteral("WebEntry Rules")), submitRules);

  p->efEmail->clear();
  p->bNext_Action();
  EXPECT_EQ(page(*p), 4);
  EXPECT_EQ(feedback.questions.value(0).message,
            QStringLiteral("Email and Title must be filled in before continuing"));
  p->efEmail->setText(QStringLiteral("pm@pool.example"));
  p->bNext_Action();
  ASSERT_EQ(page(*p), 5);
  p->cbShowSubmit1->setChecked(false);
  p->cbShowSubmit2->setChecked(false);
  p->bNext_Action();
  EXPECT_EQ(page(*p), 5);
  p->cbShowSubmit2->setChecked(true);
  p->bNext_Action();
  ASSERT_EQ(page(*p), 6);
  EXPECT_EQ(p->bNext->text(), QStringLiteral("Next"));
  p->bNext_Action();
  ASSERT_EQ(saveNames.size(), 1);
  QFile form(dir.filePath(saveNames.first()));
  ASSERT_TRUE(form.open(QIODevice::ReadOnly));
  const QByteArray html = form.readAll();
  EXPECT_TRUE(html.contains("onsubmit=\"showRecord(); return false;\""));
  EXPECT_FALSE(html.contains("\n") && html.count("\r\n") != html.count("\n"));
  EXPECT_EQ(opened.size(), 1);
}

TEST_F(WizardPaneTest, AdvancedAspAcceptsHttpsAndRefusesABadMailServer) {
  ccWebEntryForm *p = openWizard();
  ASSERT_NE(p, nullptr);
  p->rbDatabase[0]->setChecked(true);
  p->bNext_Action();
  p->rbWebType[2]->setChecked(true);
  p->bNext_Action();
  p->rbScriptType[0]->setChecked(true);
  EXPECT_EQ(stored(QStringLiteral("WebEntry Script Type Index")), QStringLiteral("0"));
  p->efEmail->setText(QStringLiteral("pm@pool.example"));
  p->efRedirect->setText(QStringLiteral("HTTPS://pool.example/thanks.html"));
  p->bNext_Action();
  p->bNext_Action();
  p->bNext_Action();
  ASSERT_EQ(page(*p), 7);
  EXPECT_EQ(p->bNext->text(), QStringLiteral("Create"));
  p->efMailServer->setText(QStringLiteral("smtp.example\"\r\nx"));
  p->bNext_Action();
  EXPECT_EQ(page(*p), 7);
  EXPECT_TRUE(saveNames.isEmpty());
  p->efMailServer->setText(QStringLiteral("smtp.pool.example"));
  p->bNext_Action();
  ASSERT_EQ(saveNames.size(), 2);
  EXPECT_EQ(saveNames.first(), QStringLiteral("SendMail_WebEntry.asp"));
  QFile script(dir.filePath(saveNames.first()));
  ASSERT_TRUE(script.open(QIODevice::ReadOnly));
  const QByteArray asp = script.readAll();
  EXPECT_TRUE(asp.contains("Const ALLOWED_RECIPIENTS = \"pm@pool.example\""));
  EXPECT_TRUE(asp.contains("Const POOL_SITE = \"https://pool.example/\""));
  EXPECT_TRUE(asp.contains("= \"smtp.pool.example\""));
  p->bBack_Action();
  EXPECT_EQ(page(*p), 6);
}

// The mail scripts take one or two send-to addresses, as the address pages' hint says; an
// address they would refuse is named when the page is left, on the simple and the advanced path.
TEST_F(WizardPaneTest, SendToAddressesAreCheckedWhenTheAddressPageIsLeft) {
  ccWebEntryForm *p = openWizard();
  ASSERT_NE(p, nullptr);
  window->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
  auto next = [&] { QTest::mouseClick(p->bNext, Qt::LeftButton); };
  struct Case {
    const char *sendTo;
    const char *message; // a part of the message; nullptr when the page is left
  };
  const Case cases[] = {
      {"pm@pool", "\"pm@pool\" in the Send To Email Address is not a valid e-mail address."},
      {"pm@pool.example; co@pool.example", "is not a valid e-mail address"},
      {"a@pool.example, b@pool.example, c@pool.example", "holds 3 addresses"},
      {" , ", "holds no e-mail address"},
      {"pm@pool.example, co@pool.example", nullptr},
  };
  struct Path {
    int method;
    int page;
    QLineEdit *field;
  };
  for (const Path &path : {Path{0, 2, p->simple_email}, Path{2, 4, p->efEmail}}) {
    for (const Case &c : cases) {
      SCOPED_TRACE(std::string(c.sendTo) + " on page " + std::to_string(path.page));
      p->Initialize(*window);
      p->rbDatabase[0]->setChecked(true);
      next();
      p->rbWebType[path.method]->setChecked(true);
      next();
      ASSERT_EQ(page(*p), path.page);
      path.field->setText(QLatin1String(c.sendTo));
      feedback.questions.clear();
      next();
      if (c.message) {
        EXPECT_EQ(page(*p), path.page);
        ASSERT_EQ(feedback.questions.size(), 1);
        EXPECT_TRUE(feedback.questions[0].message.contains(QLatin1String(c.message)))
            << feedback.questions[0].message.toStdString();
        EXPECT_TRUE(feedback.questions[0].message.contains(
            QStringLiteral("Enter one or two e-mail addresses, separated by \",\".")));
      } else {
        EXPECT_EQ(page(*p), path.page + 1);
        for (const Question &q : feedback.questions)
          EXPECT_FALSE(q.message.contains(QStringLiteral("Send To"))) << q.message.toStdString();
      }
    }
  }
}

} // namespace
