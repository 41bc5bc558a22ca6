#include "../mainwindow/MainWindowFixture.h"

#include "base/BundlePictures.h"
#include "common/LayoutChecks.h"
#include "common/TestPaths.h"
#include "common/WaitUntil.h"
#include "reports/web/pane/wTemplateEdit.h"
#include "ui/controls/buttons/PictureButtons.h"
#include "ui/controls/buttons/SmallControls.h"
#include "webform/ccWebEntryForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTest>
#include <QTextDocument>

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
    return window->document().fc()->GetString(key, QStringLiteral("<none>"));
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
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window, TestWait::kHangBoundMs));
  EXPECT_TRUE(window->grab().save(TestPaths::outputDir() + QStringLiteral("/webform-wizard-page0.png")));
  p->rbDatabase[0]->setChecked(true);
  p->bNext_Action();
  p->bNext_Action();
  p->efEmail->setText(QStringLiteral("pm@pool.example"));
  p->bNext_Action();
  ASSERT_EQ(page(*p), 5);
  window->resize(1500, 1000);
  ASSERT_TRUE(LayoutChecks::settled(window, {1500, 1000}));
  EXPECT_TRUE(
      window->grab().save(TestPaths::outputDir() + QStringLiteral("/webform-wizard-fields-large.png")));
}

// "Edit Template..." opens the template editor on the template the form is made from.
TEST_F(WizardPaneTest, EditTemplateOpensTheEditorOnTheFormsTemplate) {
  ccWebEntryForm *pane = openWizard();
  ASSERT_NE(pane, nullptr);
  for (const bool horizontal : {false, true}) {
    pane->cbHorizontalLayout->setChecked(horizontal);
    pane->bShowTemplate->click();
    QList<wTemplateEdit *> editors;
    for (QWidget *top : QApplication::topLevelWidgets())
      if (auto *editor = qobject_cast<wTemplateEdit *>(top); editor && editor->isVisible())
        editors.append(editor);
    ASSERT_EQ(editors.size(), 1) << horizontal;
    const QString shown = wTemplateEdit::rowKey(editors[0]->pmTemplate()->currentIndex());
    const QString expected = horizontal ? QStringLiteral("KV_WebEntryForm_Template_2015_Horz.html")
                                        : QStringLiteral("KV_WebEntryForm_Template_2015_Vert.html");
    EXPECT_EQ(shown.compare(expected, Qt::CaseInsensitive), 0) << shown.toStdString();
    editors[0]->close();
  }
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
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window, TestWait::kHangBoundMs));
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

// Every text of the wizard's pages as the manager reads it: captions, help tags and colours.
TEST_F(WizardPaneTest, EveryPageShowsItsTextsAndHelpTags) {
  ccWebEntryForm *p = openWizard();
  ASSERT_NE(p, nullptr);
  const char *const grey = "#4c4c4c";
  const QString otherScripts = QStringLiteral(
      "(Note: Other Form handling scripts are available and, if properly configured to process ALL "
      "form elements, will work fine. Contact your hosting provider to see what form handling "
      "processing options are available)");
  const QString formAction =
      QStringLiteral("Specify the path to the script that will process the form. This is the location of the "
                     "script on your server. (e.g. https://www.example.com/cgi-bin/%1)\n\nOr, if it's in the "
                     "same folder as your Web Entry form, you could use a relative path (e.g. %1)");
  const QString addressHint =
      QStringLiteral("The email address or addresses (separated by \",\"; Two Max) where "
                     "the data will  be sent. (i.e. Kestrova managers)");
  const QString titleHint =
      QStringLiteral("This title will show up on the Web Entry form and will also show up "
                     "on the \"Subject\" field of each email you receive.");
  const QString redirectHint =
      QStringLiteral("This is the Web Page (http://...) where your participants will be "
                     "sent to once they successfully complete the Web Entry Form");
  struct Shown {
    const char *name;
    QString text;
    QString tip;                  // empty: not looked at
    const char *colour = nullptr; // a label's text colour; nullptr: the pane's own
  };
  const Shown shown[] = {
      // page 0
      {"StaticText1_41", QStringLiteral("Welcome to the Web Form Setup Wizard"), {}},
      {"StaticText1_35",
       QStringLiteral(
           "This wizard will guide you through the options to create a Web Entry Form. This form "
           "creates a Web Page to allow your users to fill out their brackets and, when submitted, can "
           "then be imported directly into Kestrova."),
       {}},
      {"StaticText1_38", QStringLiteral("Database Option"), {}},
      {"StaticText1_39",
       QStringLiteral(
           "Takes the contents of a Web Form and stores it into a database on our servers. You can "
           "then import the bracket directly from within Kestrova via Import."),
       {}},
      // page 1
      {"StaticText1_1", QStringLiteral("Select a Method:"), {}},
      {"StaticText1_36",
       QStringLiteral(
           "NOTE: Some methods may not be available depending on the option selected from previous "
           "page."),
       {}},
      {"rbWebType_0", QStringLiteral("Simple: Form and Script hosted on our servers"),
       QStringLiteral(
           "We host the form and the script (this processes the form). Your users will fill out the "
           "Web Entry Form and an email will be sent to you which can then be uploaded into "
           "Kestrova.\n\nThe drawbacks to using this option is your users will only fill out two fields "
           "(Display Name and Email) as well as not having the ability to use customized team names "
           "and records on the form. \n\nIn addition, you will rely on our servers for the form and "
           "processing script. An unusual amount of traffic is expected during the first week of the "
           "tournament and you and your users may experience delays or timeouts.")},
      {"StaticText1_10",
       QStringLiteral(
           "Requires an Email address; Form and scripts hoted on our servers. Team names are preset "
           "and can not be modified."),
       {},
       grey},
      {"rbWebType_1", QStringLiteral("Moderate: You host the form, we host the script"),
       QStringLiteral(
           "The Web Entry form will be hosted on your web site but you don't need to worry about the "
           "form processing script as it will be hosted on our servers.\n\nThis allows you to control "
           "the look and feel of your form as well as include more input fields for your users to fill "
           "out. \n\nThe drawback to using this option is you will rely on our servers for the "
           "processing script. An unusual amount of traffic is expected during the first week of the "
           "tournament and you and your users may experience delays or timeouts.")},
      {"StaticText1_11",
       QStringLiteral(
           "Requires only an Email address. Ideally would be stored on your  web site to be accessed "
           "by your users but form can be sent via email. Scripts are hosted on our servers."),
       {},
       grey},
      {"rbWebType_2", QStringLiteral("Advanced: Form and Script hosted on your servers"),
       QStringLiteral(
           "You are in full control and will have the reliability of using your own server for the "
           "form and processing script.\n\nThe drawback is you will need to know how to set up cgi "
           "scripts to run on your server.")},
      {"StaticText1_14",
       QStringLiteral(
           "Requirements: Web hosting service with ASP or PHP scripting ability. Built-in ASP script "
           "requires JMail 4.4."),
       {},
       grey},
      {"rbWebType_3", QStringLiteral("Just the Form: A form without server scripts"),
       QStringLiteral(
           "This option is used if you would like to have a way to collect picks without submitting a "
           "form. Your users would fill out the form, select \"Generate Bracket\" and then would copy "
           "the data that is generated on the form.")},
      {"StaticText1_21",
       QStringLiteral(
           "Generates required Kestrova information which can be copied/pasted into Import area of "
           "Kestrova. (Database option will NOT be used)."),
       {},
       grey},
      // page 2
      {"StaticText1_2", QStringLiteral("Simple Method"), {}},
      {"StaticText1_0",
       QStringLiteral(
           "Provides an easy way to capture brackets. With this option, your players will use a "
           "common web form on the Kestrova website.\n\nFill in the fields below and a link will be "
           "generated to give to your players where they will be able to enter their picks.  This "
           "entry page will only capture Name, Email and Picks Data for each participant."),
       {}},
      {"StaticText1_5", QStringLiteral("Send To Email Address:"), {}},
      {"StaticText1_4", addressHint, {}},
      {"StaticText1_6", QStringLiteral("Title of Web Page:"), {}},
      {"StaticText1_25", titleHint, {}},
      {"StaticText1_46", QStringLiteral("Redirect URL:"), {}},
      {"StaticText1_30", redirectHint, {}},
      // page 3
      {"StaticText1_7", QStringLiteral("Simple Method"), {}},
      {"StaticText1_8",
       QStringLiteral(
           "Here is the Link (URL) you will email to your pool participants. After they submit the "
           "form an email will be sent to the email address specified on the previous page."),
       {}},
      {"StaticText1_9", QStringLiteral("BE SURE TO TEST BEFORE HANDING OUT THIS URL!"), {}, "#0000ff"},
      {"bCreateSmpleFile", QStringLiteral("Create File..."),
       QStringLiteral("Creates a simple HTML file with link that you can email to pool participants")},
      {"stWarning",
       QStringLiteral("WARNING: 2015 POOL TEAMS HAVE NOT BEEN LOADED. THIS LINK WILL NOT BE VALID EXCEPT FOR "
                      "TESTING PURPOSES"),
       {},
       "#ff0000"},
      // page 4
      {"StaticText1_13",
       QStringLiteral(
           "Provides a way to capture brackets from a page located on your website or as an "
           "attachment to an email. If using the advanced option you will also need to set up an ASP or "
           "PHP form-handling script."),
       {}},
      {"StaticText1_18", QStringLiteral("Send To Email Address:"), {}},
      {"StaticText1_17", addressHint, {}},
      {"StaticText1_19", QStringLiteral("Title of Web Page:"), {}},
      {"StaticText1_3", titleHint, {}},
      {"StaticText1_47", QStringLiteral("Redirect URL:"), {}},
      {"StaticText1_29", redirectHint, {}},
      {"stScriptType", QStringLiteral("Script Type:"), {}},
      // page 5
      {"StaticText1_23",
       QStringLiteral(
           "Select the fields you would like to have filled out on the Web Entry Form. If a field is "
           "required check the appropriate box below."),
       {}},
      {"StaticText1_22", QStringLiteral("Include"), {}},
      {"StaticText1_24", QStringLiteral("Required"), {}},
      {"cbValidateEmail", QStringLiteral("Validate Email"),
       QStringLiteral("Checks the email format to make sure it is vailid")},
      {"cbConfirmEmail", QStringLiteral("Confirm Email"),
       QStringLiteral("Adds a second email field to form to compare against")},
      {"GroupBox1", QStringLiteral("Additional Form Settings"), {}},
      {"cbHorizontalLayout", QStringLiteral("Horizontal (Landscape) Form Layout"), {}},
      {"StaticText1_48", QStringLiteral(" (2 regions on the left, 2 on the right)"), {}},
      {"StaticText1_49", QStringLiteral("Include on form:"), {}},
      {"cbFillForm", QStringLiteral("Fill Form to The Results"),
       QStringLiteral(
           "Select if creating a Sweet 16 pool, for example. This creates a form which has the picks "
           "already filled out based on The Results bracket.")},
      {"cbLimitPicks", QStringLiteral("Limit Picks"),
       QStringLiteral("Allows you to limit the number of games a user can pick")},
      {"stLimitGames", QStringLiteral("Number of games"), {}},
      {"cbFirstFourTop", QStringLiteral("First Four on Top"),
       QStringLiteral("Puts the First Four games at the top of the bracket instead of one in each region.")},
      // page 6
      {"StaticText1_37", QStringLiteral("Rules:"), {}},
      {"StaticText1_15",
       QStringLiteral("Enter any rules or comments you would like to include on the Web Entry Form (TIP: For "
                      "better formatting, be sure to use HTML tags):"),
       {}},
      {"stTie_0", QStringLiteral("Tiebreaker Text:"), {}},
      {"stTie_1",
       QStringLiteral("This text will show up on the form to help identify what the Tiebreaker rules are."),
       {}},
      // page 7
      {"StaticText1_20", QStringLiteral("Advanced Method - ASP Script Setup"), {}},
      {"StaticText1_16",
       QStringLiteral("This ASP Script requires your Web Server to have JMail 4.4 installed. \n") +
           otherScripts +
           QStringLiteral("\n\nMore information on JMail 4.4 can be found at the following link: "),
       {}},
      {"StaticText1_40", QStringLiteral("JMail:"), {}},
      {"StaticText1_42", QStringLiteral("Mail Server:"), {}},
      {"StaticText1_28",
       QStringLiteral("(e.g. mail.example.com) This is the mail server of your hosting provider."),
       {}},
      {"StaticText1_43", QStringLiteral("Form Action:"), {}},
      {"StaticText1_27", formAction.arg(QStringLiteral("SendMail_WebEntry.asp")), {}},
      // page 8
      {"StaticText1_12", QStringLiteral("Advanced Method - PHP Script Setup"), {}},
      {"StaticText1_31",
       QStringLiteral(
           "This PHP Script requires your Web Server to have the mail() function available (PHP 4.0 "
           "or higher).\n\n") +
           otherScripts + QStringLiteral("\n\nMore information on PHP can be found at:"),
       {}},
      {"StaticText1_44", QStringLiteral("PHP Information:"), {}},
      {"StaticText1_45", QStringLiteral("Form Action:"), {}},
      {"StaticText1_34", formAction.arg(QStringLiteral("SendMail_WebEntry.php")), {}},
  };
  const QColor ownColour = p->palette().color(QPalette::Active, QPalette::WindowText);
  for (const Shown &s : shown) {
    SCOPED_TRACE(s.name);
    QWidget *w = p->findChild<QWidget *>(QLatin1String(s.name));
    if (!w) {
      ADD_FAILURE() << "no control";
      continue;
    }
    QString text;
    if (auto *l = qobject_cast<QLabel *>(w))
      text = l->text();
    else if (auto *b = qobject_cast<QAbstractButton *>(w))
      text = b->text();
    else if (auto *g = qobject_cast<QGroupBox *>(w))
      text = g->title();
    EXPECT_EQ(text.toStdString(), s.text.toStdString());
    if (!s.tip.isEmpty()) {
      // A long help tag is wrapped markup; what it shows is the text as written.
      QTextDocument tip;
      tip.setHtml(w->toolTip());
      EXPECT_EQ((Qt::mightBeRichText(w->toolTip()) ? tip.toPlainText() : w->toolTip()).toStdString(),
                s.tip.toStdString());
    }
    if (qobject_cast<QLabel *>(w)) {
      EXPECT_EQ(w->palette().color(QPalette::Active, QPalette::WindowText).name().toStdString(),
                (s.colour ? QString::fromLatin1(s.colour) : ownColour.name()).toStdString());
    }
  }
  // The fixed texts are the indexes the pages number them by, and no others.
  QList<int> indexes;
  for (int i = 0; i <= 49; ++i)
    if (i != 26 && i != 32 && i != 33)
      indexes << i;
  QList<int> found;
  for (QLabel *l : p->findChildren<QLabel *>(QRegularExpression(QStringLiteral("^StaticText1_\\d+$"))))
    found << l->objectName().mid(12).toInt();
  std::sort(found.begin(), found.end());
  EXPECT_EQ(found, indexes);
  for (const char *name : {"st_url", "StaticText_URL1"}) {
    auto *link = p->findChild<StaticText_URL *>(QLatin1String(name));
    ASSERT_NE(link, nullptr) << name;
    EXPECT_TRUE(StaticText_URL::isOpenable(QUrl(link->text()))) << link->text().toStdString();
  }
}

// Where the pages place their controls, and the buttons that belong to no page.
TEST_F(WizardPaneTest, PagesPlaceTheirControlsAsDesigned) {
  ccWebEntryForm *p = openWizard();
  ASSERT_NE(p, nullptr);
  window->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window, TestWait::kHangBoundMs));
  enum Relation { Above, LeftOf };
  struct Place {
    int page;
    const char *first;
    Relation relation;
    const char *second;
  };
  const Place places[] = {
      {0, "StaticText1_39", Above, "bbSettings"},       {0, "bbSettings", LeftOf, "rbDatabase_0"},
      {4, "stPanelTitle_0", Above, "StaticText1_13"},   {4, "StaticText1_13", Above, "efEmail"},
      {5, "cbInclude_1", Above, "cbValidateEmail"},     {5, "cbValidateEmail", Above, "cbConfirmEmail"},
      {5, "cbConfirmEmail", Above, "cbInclude_2"},      {5, "cbHorizontalLayout", Above, "StaticText1_48"},
      {5, "StaticText1_48", Above, "StaticText1_49"},   {5, "StaticText1_49", Above, "cbShowFavButton"},
      {5, "cbShowFavButton", Above, "cbShowSubmit1"},   {5, "cbShowSubmit1", Above, "cbShowSubmit2"},
      {5, "cbShowSubmit2", Above, "cbFillForm"},        {5, "cbFillForm", Above, "cbLimitPicks"},
      {5, "stLimitGames", LeftOf, "comboLimitGames"},   {5, "comboLimitGames", Above, "cbFirstFourTop"},
      {6, "stPanelTitle_2", LeftOf, "bShowTemplate"},   {6, "bShowTemplate", Above, "StaticText1_15"},
      {6, "StaticText1_37", LeftOf, "StaticText1_15"},  {6, "StaticText1_15", Above, "efRules"},
      {7, "StaticText1_40", LeftOf, "st_url"},          {7, "st_url", Above, "efMailServer"},
      {8, "StaticText1_44", LeftOf, "StaticText_URL1"}, {8, "StaticText_URL1", Above, "efActionPath"},
  };
  auto rectOf = [p](const char *name) {
    QWidget *w = p->findChild<QWidget *>(QLatin1String(name));
    return w ? QRect(w->mapTo(p, QPoint(0, 0)), w->size()) : QRect();
  };
  for (const Place &place : places) {
    SCOPED_TRACE(std::string(place.first) + (place.relation == Above ? " above " : " left of ") +
                 place.second);
    p->PagePanel1->setCurrentIndex(place.page);
    p->PagePanel1->currentWidget()->layout()->activate();
    const QRect first = rectOf(place.first), second = rectOf(place.second);
    if (first.isNull() || second.isNull())
      ADD_FAILURE() << "no control";
    else if (place.relation == Above)
      EXPECT_LE(first.bottom(), second.top());
    else
      EXPECT_LE(first.right(), second.left());
  }

  // The help button shows the help pictures at the top right, over no control of any page.
  auto *cHelp = p->findChild<cButton *>(QStringLiteral("cHelp"));
  ASSERT_NE(cHelp, nullptr);
  EXPECT_EQ(cHelp->PicUp, *Bundle::Help());
  EXPECT_EQ(cHelp->PicDisabled, *Bundle::Help());
  EXPECT_EQ(cHelp->PicDown, *Bundle::Help_down());
  const QRect help = rectOf("cHelp");
  for (int page = 0; page < p->PagePanel1->count(); ++page) {
    p->PagePanel1->setCurrentIndex(page);
    p->PagePanel1->currentWidget()->layout()->activate();
    EXPECT_GT(help.left(), p->PagePanel1->width() / 2);
    EXPECT_TRUE(
        window->grab().save(TestPaths::outputDir() + QStringLiteral("/webform-wizard-page%1.png").arg(page)));
    for (QWidget *w : p->PagePanel1->currentWidget()->findChildren<QWidget *>()) {
      if (w->isHidden() || !w->isVisibleTo(p) || !w->objectName().size())
        continue;
      QRect r(w->mapTo(p, QPoint(0, 0)), w->size());
      if (auto *l = qobject_cast<QLabel *>(w); l && !l->wordWrap())
        r.setWidth(qMin(r.width(), l->sizeHint().width()));
      EXPECT_FALSE(r.intersects(help)) << w->objectName().toStdString() << " on page " << page;
      // Nothing is cut: each text has the room it needs at the window's size.
      if (auto *l = qobject_cast<QLabel *>(w)) {
        const int needed = l->wordWrap() ? l->heightForWidth(l->width()) : l->sizeHint().height();
        EXPECT_GE(l->height(), needed) << l->objectName().toStdString() << " on page " << page;
        if (!l->wordWrap()) {
          EXPECT_GE(l->width(), l->sizeHint().width())
              << l->objectName().toStdString() << " on page " << page;
        }
      }
    }
  }
  // Only the PHP shared forms are offered, at the left of the row that ends with Back and Next.
  EXPECT_TRUE(p->bCreateASPfiles->isHidden());
  EXPECT_TRUE(p->bCreateFiles->isVisible());
  EXPECT_LE(rectOf("bCreateFiles").right(), rectOf("bBack").left());
  EXPECT_LE(rectOf("bBack").right(), rectOf("bNext").left());
}

// A number typed into the limit box is the number stored: the box completes nothing.
TEST_F(WizardPaneTest, TypedGameLimitIsTakenAsTyped) {
  ccWebEntryForm *p = openWizard();
  ASSERT_NE(p, nullptr);
  p->PagePanel1->setCurrentIndex(5);
  window->show();
  window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window, TestWait::kHangBoundMs));
  QTest::mouseClick(p->cbLimitPicks, Qt::LeftButton, {}, QPoint(8, p->cbLimitPicks->height() / 2));
  ASSERT_TRUE(p->comboLimitGames->isEnabled());
  QLineEdit *edit = p->comboLimitGames->lineEdit();
  edit->setFocus();
  ASSERT_TRUE(TestWait::until([edit] { return edit->hasFocus(); }, "the focus in the limit box"));
  for (const char *typed : {"6", "5", "3"}) {
    SCOPED_TRACE(typed);
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, QLatin1String(typed));
    EXPECT_EQ(p->comboLimitGames->currentText().toStdString(), typed);
    EXPECT_EQ(stored(QStringLiteral("Web Entry Form Limit Games Number")).toStdString(), typed);
  }
}

// In a window at its smallest the form scrolls: Next and the last page's fields can still be reached.
TEST_F(WizardPaneTest, SmallWindowScrollsToEveryControl) {
  ccWebEntryForm *p = openWizard();
  ASSERT_NE(p, nullptr);
  window->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window, TestWait::kHangBoundMs));
  window->resize(window->minimumSize());
  p->PagePanel1->setCurrentIndex(8);
  for (QWidget *w : {static_cast<QWidget *>(p->bNext), static_cast<QWidget *>(p->efActionPath)}) {
    SCOPED_TRACE(w->objectName().toStdString());
    QScrollArea *scroll = nullptr;
    for (QWidget *up = p; up && !scroll; up = up->parentWidget())
      scroll = qobject_cast<QScrollArea *>(up);
    if (scroll)
      scroll->ensureWidgetVisible(w);
    // The part of the control that no parent cuts away.
    auto shown = [w] {
      QRect r = w->rect();
      for (QWidget *child = w, *up = w->parentWidget(); up; child = up, up = up->parentWidget())
        r = r.translated(child->pos()) & up->rect();
      return r.size();
    };
    EXPECT_TRUE(TestWait::untilEqual("the part shown", shown, w->size()));
  }
  EXPECT_TRUE(window->grab().save(TestPaths::outputDir() + QStringLiteral("/webform-wizard-small.png")));
}

} // namespace
