#include "webform/ccWebEntryForm.h"

#include "app/resources/BundleText.h"
#include "base/Feedback.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/PoolDocument.h"
#include "model/Globals.h"
#include "model/KestrovaGlobals.h"
#include "reports/web/templates/wTemplateEdit.h"
#include "store/NumberText.h"
#include "ui/dialogs/wTips.h"
#include "webform/EntryFormFiles.h"
#include "webform/EntryFormPage.h"
#include "webform/MailScripts.h"
#include "webform/SharedFormLink.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

namespace {
QLabel *title(const QString &text) {
  auto *l = new QLabel(text);
  QFont f = l->font();
  f.setBold(true);
  f.setPointSizeF(f.pointSizeF() * 1.3);
  l->setFont(f);
  return l;
}
QLabel *note(const QString &text, bool grey = false) {
  auto *l = new QLabel(text);
  l->setWordWrap(true);
  if (grey)
    l->setStyleSheet(QStringLiteral("color: #666;"));
  return l;
}
template <typename T> T *named(T *w, const QString &name) {
  w->setObjectName(name);
  return w;
}
QList<QRadioButton *> radios(QWidget *owner, const QString &name, const QStringList &captions,
                             QVBoxLayout *into) {
  QList<QRadioButton *> out;
  auto *group = new QButtonGroup(owner);
  for (int i = 0; i < captions.size(); ++i) {
    auto *rb = named(new QRadioButton(captions.at(i)), QStringLiteral("%1_%2").arg(name).arg(i));
    group->addButton(rb, i);
    into->addWidget(rb);
    out << rb;
  }
  return out;
}
const QString kAddressHint = QStringLiteral("The email address or addresses (separated by \",\"; Two Max) "
                                            "where the data will  be sent. (i.e. Kestrova managers)");
const QString kTitleHint = QStringLiteral("This title will show up on the Web Entry form and will also show "
                                          "up on the \"Subject\" field of each email you "
                                          "receive.");
const QString kRedirectHint =
    QStringLiteral("This is the Web Page (http://...) where your participants will be "
                   "sent to once they successfully complete the Web Entry Form");
} // namespace

ccWebEntryForm::ccWebEntryForm(QWidget *parent) : PoolPane(parent) {
  setObjectName(QStringLiteral("ccWebEntryForm"));
  chooseSaveFile = [this](const QString &folder, const QString &name, const QString &filter) {
    return QFileDialog::getSaveFileName(this, QStringLiteral("Save File As..."), QDir(folder).filePath(name),
                                        filter);
  };
  chooseFolder = [this](const QString &folder) {
    return QFileDialog::getExistingDirectory(this, QStringLiteral("Select a Folder to store scripts"),
                                             folder);
  };
  openFolder = [](const QString &folder) { QDesktopServices::openUrl(QUrl::fromLocalFile(folder)); };

  PagePanel1 = named(new QStackedWidget, QStringLiteral("PagePanel1"));
  for (QWidget *page :
       {buildDatabasePage(), buildMethodPage(), buildSimplePage(), buildLinkPage(), buildAddressPage(),
        buildFieldsPage(), buildRulesPage(), buildAspPage(), buildPhpPage()})
    PagePanel1->addWidget(page);

  cHelp = named(new QToolButton, QStringLiteral("cHelp"));
  cHelp->setText(QStringLiteral("?"));
  cHelp->setToolTip(QStringLiteral("Entry Form Help"));
  bCreateASPfiles =
      named(new QPushButton(QStringLiteral("Create ASP Files")), QStringLiteral("bCreateASPfiles"));
  bCreateFiles = named(new QPushButton(QStringLiteral("Create PHP Files")), QStringLiteral("bCreateFiles"));
  bBack = named(new QPushButton(QStringLiteral("Back")), QStringLiteral("bBack"));
  bNext = named(new QPushButton(QStringLiteral("Next")), QStringLiteral("bNext"));

  auto *top = new QHBoxLayout;
  top->addStretch();
  top->addWidget(cHelp);
  auto *bottom = new QHBoxLayout;
  bottom->addWidget(bCreateASPfiles);
  bottom->addWidget(bCreateFiles);
  bottom->addStretch();
  bottom->addWidget(bBack);
  bottom->addWidget(bNext);
  // The wizard lives in a frame of fixed design size on its page: tight margins keep the tallest
  // page inside it under larger fonts.
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(8, 4, 8, 6);
  layout->setSpacing(4);
  for (int i = 0; i < PagePanel1->count(); ++i)
    if (QLayout *inner = PagePanel1->widget(i)->layout()) {
      inner->setContentsMargins(0, 0, 0, 0);
      inner->setSpacing(4);
    }
  layout->addLayout(top);
  layout->addWidget(PagePanel1, 1);
  layout->addLayout(bottom);
  connectHandlers();
  PagePanel1_Change(0);
}

QWidget *ccWebEntryForm::buildDatabasePage() {
  auto *page = new QWidget;
  auto *v = new QVBoxLayout(page);
  v->addWidget(title(QStringLiteral("Welcome to the Web Form Setup Wizard")));
  v->addWidget(
      note(QStringLiteral("This wizard will guide you through the options to create a Web Entry Form. This "
                          "form creates a Web Page to allow your users to fill out their brackets and, when "
                          "submitted, can then be imported directly into Kestrova.")));
  v->addWidget(title(QStringLiteral("Database Option")));
  v->addWidget(note(
      QStringLiteral("Takes the contents of a Web Form and stores it into a database on our servers. You "
                     "can then import the bracket directly from within Kestrova via Import.")));
  rbDatabase = radios(this, QStringLiteral("rbDatabase"),
                      {QStringLiteral("Will not be using this option"), QStringLiteral("Use database only"),
                       QStringLiteral("Use database and email options")},
                      v);
  rbDatabase[1]->setChecked(true);
  bbSettings = named(new QPushButton(QStringLiteral("Database Settings...")), QStringLiteral("bbSettings"));
  auto *row = new QHBoxLayout;
  row->addWidget(bbSettings);
  row->addStretch();
  v->addLayout(row);
  v->addStretch();
  return page;
}

QWidget *ccWebEntryForm::buildMethodPage() {
  auto *page = new QWidget;
  auto *v = new QVBoxLayout(page);
  v->addWidget(title(QStringLiteral("Select a Method:")));
  v->addWidget(
      note(QStringLiteral("NOTE: Some methods may not be available depending on the option selected from "
                          "previous page.")));
  const QStringList captions{QStringLiteral("Simple: Form and Script hosted on our servers"),
                             QStringLiteral("Moderate: You host the form, we host the script"),
                             QStringLiteral("Advanced: Form and Script hosted on your servers"),
                             QStringLiteral("Just the Form: A form without server scripts")};
  const QStringList hints{
      QStringLiteral(
          "Requires an Email address; Form and scripts hosted on our servers. Team names are preset and "
          "can not be modified."),
      QStringLiteral(
          "Requires only an Email address. Ideally would be stored on your web site to be accessed by your "
          "users but form can be sent via email. Scripts are hosted on our servers."),
      QStringLiteral("Requirements: Web hosting service with ASP or PHP scripting ability."),
      QStringLiteral("Generates required Kestrova information which can be copied/pasted into Import area of "
                     "Kestrova. (Database option will NOT be used).")};
  auto *group = new QButtonGroup(this);
  for (int i = 0; i < 4; ++i) {
    auto *rb = named(new QRadioButton(captions.at(i)), QStringLiteral("rbWebType_%1").arg(i));
    group->addButton(rb, i);
    rbWebType << rb;
    v->addWidget(rb);
    auto *h = note(hints.at(i), true);
    h->setContentsMargins(24, 0, 0, 6);
    v->addWidget(h);
  }
  rbWebType[1]->setChecked(true);
  v->addStretch();
  return page;
}

QWidget *ccWebEntryForm::buildSimplePage() {
  auto *page = new QWidget;
  auto *v = new QVBoxLayout(page);
  v->addWidget(title(QStringLiteral("Simple Method")));
  v->addWidget(
      note(QStringLiteral("Provides an easy way to capture brackets. With this option, your players will use "
                          "a common web form on the Kestrova website. Fill in the fields below and a link "
                          "will be generated to give to your players.")));
  auto *form = new QFormLayout;
  simple_email = named(new QLineEdit, QStringLiteral("simple_email"));
  simple_title = named(new QLineEdit, QStringLiteral("simple_title"));
  efSimpleRedirectURL =
      named(new QLineEdit(QStringLiteral("http://")), QStringLiteral("efSimpleRedirectURL"));
  form->addRow(QStringLiteral("Send To Email Address:"), simple_email);
  form->addRow(QString(), note(kAddressHint, true));
  form->addRow(QStringLiteral("Title of Web Page:"), simple_title);
  form->addRow(QString(), note(kTitleHint, true));
  form->addRow(QStringLiteral("Redirect URL:"), efSimpleRedirectURL);
  form->addRow(QString(), note(kRedirectHint, true));
  v->addLayout(form);
  v->addStretch();
  return page;
}

QWidget *ccWebEntryForm::buildLinkPage() {
  auto *page = new QWidget;
  auto *v = new QVBoxLayout(page);
  v->addWidget(title(QStringLiteral("Simple Method")));
  v->addWidget(note(
      QStringLiteral("Here is the Link (URL) you will email to your pool participants. After they submit "
                     "the form an email will be sent to the email address specified on the previous "
                     "page.")));
  auto *test = note(QStringLiteral("BE SURE TO TEST BEFORE HANDING OUT THIS URL!"));
  test->setStyleSheet(QStringLiteral("font-weight: bold; color: #1f4e8c;"));
  v->addWidget(test);
  simple_URL = named(new QLineEdit, QStringLiteral("simple_URL"));
  v->addWidget(simple_URL);
  bOpenLink = named(new QPushButton(QStringLiteral("Open Link in Browser")), QStringLiteral("bOpenLink"));
  bCopyURL = named(new QPushButton(QStringLiteral("Copy URL to Clipboard")), QStringLiteral("bCopyURL"));
  bCreateSmpleFile =
      named(new QPushButton(QStringLiteral("Create File...")), QStringLiteral("bCreateSmpleFile"));
  bCreateSmpleFile->setToolTip(
      QStringLiteral("Creates a simple HTML file with link that you can email to pool participants"));
  auto *row = new QHBoxLayout;
  row->addWidget(bOpenLink);
  row->addWidget(bCopyURL);
  row->addWidget(bCreateSmpleFile);
  row->addStretch();
  v->addLayout(row);
  stWarning = named(note(QString()), QStringLiteral("stWarning"));
  stWarning->setStyleSheet(QStringLiteral("font-weight: bold; color: #b42318;"));
  v->addWidget(stWarning);
  v->addStretch();
  return page;
}

QWidget *ccWebEntryForm::buildAddressPage() {
  auto *page = new QWidget;
  auto *v = new QVBoxLayout(page);
  stPanelTitle << named(title(QStringLiteral("Moderate or Advanced Method")),
                        QStringLiteral("stPanelTitle_0"));
  v->addWidget(stPanelTitle[0]);
  auto *form = new QFormLayout;
  efEmail = named(new QLineEdit, QStringLiteral("efEmail"));
  efTitle = named(new QLineEdit, QStringLiteral("efTitle"));
  efRedirect = named(new QLineEdit(QStringLiteral("http://")), QStringLiteral("efRedirect"));
  form->addRow(QStringLiteral("Send To Email Address:"), efEmail);
  form->addRow(QString(), note(kAddressHint, true));
  form->addRow(QStringLiteral("Title of Web Page:"), efTitle);
  form->addRow(QString(), note(kTitleHint, true));
  form->addRow(QStringLiteral("Redirect URL:"), efRedirect);
  form->addRow(QString(), note(kRedirectHint, true));
  stScriptType = named(new QLabel(QStringLiteral("Script Type:")), QStringLiteral("stScriptType"));
  auto *types = new QVBoxLayout;
  rbScriptType = radios(this, QStringLiteral("rbScriptType"),
                        {QStringLiteral("ASP (Usually used on Windows Servers)"),
                         QStringLiteral("PHP (Usually used on UNIX Servers)")},
                        types);
  rbScriptType[1]->setChecked(true);
  form->addRow(stScriptType, types);
  v->addLayout(form);
  v->addStretch();
  return page;
}

QWidget *ccWebEntryForm::buildFieldsPage() {
  auto *page = new QWidget;
  auto *v = new QVBoxLayout(page);
  stPanelTitle << named(title(QStringLiteral("Moderate or Advanced Method")),
                        QStringLiteral("stPanelTitle_1"));
  v->addWidget(stPanelTitle[1]);
  v->addWidget(
      note(QStringLiteral("Select the fields you would like to have filled out on the Web Entry Form. If a "
                          "field is required check the appropriate box below.")));
  auto *h = new QHBoxLayout;
  auto *grid = new QGridLayout;
  grid->addWidget(new QLabel(QStringLiteral("<b>Include</b>")), 0, 1, Qt::AlignHCenter);
  grid->addWidget(new QLabel(QStringLiteral("<b>Required</b>")), 0, 2, Qt::AlignHCenter);
  const QStringList labels{QStringLiteral("Display Name"), QStringLiteral("Email Address")};
  for (int n = 0; n <= 6; ++n) {
    auto *label = named(new QLabel(n < 2 ? labels.at(n) : QStringLiteral("Info Field #%1").arg(n - 1)),
                        QStringLiteral("efInfo_%1").arg(n));
    auto *inc = named(new QCheckBox, QStringLiteral("cbInclude_%1").arg(n));
    auto *req = named(new QCheckBox, QStringLiteral("cbRequired_%1").arg(n));
    if (n < 2) {
      inc->setChecked(true);
      req->setChecked(true);
      inc->setEnabled(false);
      req->setEnabled(false);
    } else {
      req->setEnabled(false);
    }
    efInfo << label;
    cbInclude << inc;
    cbRequired << req;
    grid->addWidget(label, n + 1, 0, Qt::AlignRight);
    grid->addWidget(inc, n + 1, 1, Qt::AlignHCenter);
    grid->addWidget(req, n + 1, 2, Qt::AlignHCenter);
  }
  cbConfirmEmail = named(new QCheckBox(QStringLiteral("Confirm Email")), QStringLiteral("cbConfirmEmail"));
  cbValidateEmail = named(new QCheckBox(QStringLiteral("Validate Email")), QStringLiteral("cbValidateEmail"));
  cbValidateEmail->setChecked(true);
  grid->addWidget(cbConfirmEmail, 8, 0, 1, 3);
  grid->addWidget(cbValidateEmail, 9, 0, 1, 3);
  grid->setRowStretch(10, 1);
  h->addLayout(grid);

  auto *box = named(new QGroupBox(QStringLiteral("Additional Form Settings")), QStringLiteral("GroupBox1"));
  auto *g = new QVBoxLayout(box);
  cbHorizontalLayout =
      named(new QCheckBox(QStringLiteral("Horizontal Layout")), QStringLiteral("cbHorizontalLayout"));
  cbShowSubmit1 =
      named(new QCheckBox(QStringLiteral("Submit Button at Top")), QStringLiteral("cbShowSubmit1"));
  cbShowSubmit2 =
      named(new QCheckBox(QStringLiteral("Submit Button in Bracket")), QStringLiteral("cbShowSubmit2"));
  cbShowFavButton =
      named(new QCheckBox(QStringLiteral("Pick Favorites Button")), QStringLiteral("cbShowFavButton"));
  cbFillForm = named(new QCheckBox(QStringLiteral("Fill Form to The Results")), QStringLiteral("cbFillForm"));
  cbFirstFourTop =
      named(new QCheckBox(QStringLiteral("First Four on Top")), QStringLiteral("cbFirstFourTop"));
  cbLimitPicks = named(new QCheckBox(QStringLiteral("Limit Picks")), QStringLiteral("cbLimitPicks"));
  for (QCheckBox *c : {cbShowSubmit1, cbShowSubmit2, cbShowFavButton})
    c->setChecked(true);
  for (QCheckBox *c : {cbHorizontalLayout, cbShowSubmit1, cbShowSubmit2, cbShowFavButton, cbFillForm,
                       cbFirstFourTop, cbLimitPicks})
    g->addWidget(c);
  stLimitGames = named(new QLabel(QStringLiteral("Games:")), QStringLiteral("stLimitGames"));
  comboLimitGames = named(new QComboBox, QStringLiteral("comboLimitGames"));
  comboLimitGames->setEditable(true);
  comboLimitGames->addItems(
      {QStringLiteral("32 (first round only)"), QStringLiteral("48 (first and second round)"),
       QStringLiteral("56 (up to Elight Eight)"), QStringLiteral("60 (Final Four)"),
       QStringLiteral("62 (Championship Game)"), QStringLiteral("63 (All games. No limitation)")});
  comboLimitGames->setCurrentText(QStringLiteral("63"));
  comboLimitGames->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  stLimitGames->setEnabled(false);
  comboLimitGames->setEnabled(false);
  auto *limit = new QHBoxLayout;
  limit->addSpacing(20);
  limit->addWidget(stLimitGames);
  limit->addWidget(comboLimitGames, 1);
  g->addLayout(limit);
  g->addStretch();
  h->addWidget(box, 1);
  v->addLayout(h, 1);
  return page;
}

QWidget *ccWebEntryForm::buildRulesPage() {
  auto *page = new QWidget;
  auto *v = new QVBoxLayout(page);
  stPanelTitle << named(title(QStringLiteral("Moderate or Advanced Method")),
                        QStringLiteral("stPanelTitle_2"));
  v->addWidget(stPanelTitle[2]);
  v->addWidget(new QLabel(QStringLiteral("Rules (HTML):")));
  efRules = named(new QPlainTextEdit, QStringLiteral("efRules"));
  v->addWidget(efRules, 1);
  stTie << named(new QLabel(QStringLiteral("Tiebreaker Text:")), QStringLiteral("stTie_0"));
  efTiebreaker = named(new QLineEdit(WebFormState::defaultTieText()), QStringLiteral("efTiebreaker"));
  stTie << named(note(QStringLiteral("Shown under the tiebreaker field of the form."), true),
                 QStringLiteral("stTie_1"));
  auto *row = new QHBoxLayout;
  row->addWidget(stTie[0]);
  row->addWidget(efTiebreaker, 1);
  v->addLayout(row);
  v->addWidget(stTie[1]);
  bShowTemplate = named(new QPushButton(QStringLiteral("Edit Template...")), QStringLiteral("bShowTemplate"));
  auto *b = new QHBoxLayout;
  b->addWidget(bShowTemplate);
  b->addStretch();
  v->addLayout(b);
  return page;
}

QWidget *ccWebEntryForm::buildAspPage() {
  auto *page = new QWidget;
  auto *v = new QVBoxLayout(page);
  v->addWidget(title(QStringLiteral("ASP Script Setup")));
  auto *form = new QFormLayout;
  efMailServer = named(new QLineEdit, QStringLiteral("efMailServer"));
  efSriptURL = named(new QLineEdit(QStringLiteral("SendMail_WebEntry.asp")), QStringLiteral("efSriptURL"));
  form->addRow(QStringLiteral("Mail Server:"), efMailServer);
  form->addRow(QString(),
               note(QStringLiteral("The SMTP host name your web host gives for sending mail."), true));
  form->addRow(QStringLiteral("Script URL:"), efSriptURL);
  v->addLayout(form);
  v->addStretch();
  return page;
}

QWidget *ccWebEntryForm::buildPhpPage() {
  auto *page = new QWidget;
  auto *v = new QVBoxLayout(page);
  v->addWidget(title(QStringLiteral("PHP Script Setup")));
  auto *form = new QFormLayout;
  efActionPath =
      named(new QLineEdit(QStringLiteral("SendMail_WebEntry.php")), QStringLiteral("efActionPath"));
  form->addRow(QStringLiteral("Form Action (script URL):"), efActionPath);
  v->addLayout(form);
  v->addStretch();
  return page;
}

// ---------------------------------------------------------------------------------------
// Storing the choices as they change

void ccWebEntryForm::store(const std::function<void(FileClass &)> &write) {
  // Showing the stored choices changes nothing: only the manager's edits mark the pool unsaved.
  if (!fc || !wb || m_loading)
    return;
  write(*fc);
  wb->document().SetSaved(false);
}

void ccWebEntryForm::storeText(QLineEdit *field, const QString &key) {
  connect(field, &QLineEdit::textChanged, this,
          [this, key](const QString &text) { store([&](FileClass &f) { f.SetString(key, text); }); });
}

void ccWebEntryForm::setCheckedRunning(QCheckBox *box, bool on) {
  // The box's handler stores its state even when the value does not change.
  if (box->isChecked() == on)
    emit box->toggled(on);
  else
    box->setChecked(on);
}

void ccWebEntryForm::connectHandlers() {
  for (QLineEdit *f : {simple_email, efEmail})
    connect(f, &QLineEdit::textChanged, this, [this](const QString &text) {
      store([&](FileClass &s) { s.SetString(QStringLiteral("WebEntry Email"), Globals::Strip_All(text)); });
    });
  storeText(simple_title, QStringLiteral("WebEntry Title"));
  storeText(efTitle, QStringLiteral("WebEntry Title"));
  storeText(efSimpleRedirectURL, QStringLiteral("WebEntry Redirect URL"));
  storeText(efRedirect, QStringLiteral("WebEntry Redirect URL"));
  storeText(efTiebreaker, QStringLiteral("WebEntry Tie Text"));
  storeText(efMailServer, QStringLiteral("WebEntry Mail Server"));
  storeText(efSriptURL, QStringLiteral("Web Entry Advanced ASP Script URL"));
  storeText(efActionPath, QStringLiteral("WebEntry PHP Action URL"));
  // Each method's rules live under their own key, so the form without a submit button does not
  // overwrite the rules of the forms that have one.
  connect(efRules, &QPlainTextEdit::textChanged, this, [this] {
    const QString key = rbWebType[3]->isChecked() ? QStringLiteral("WebEntry Rules No Submit")
                                                  : QStringLiteral("WebEntry Rules");
    store([&](FileClass &s) { s.SetString(key, efRules->toPlainText()); });
  });
  for (int i = 0; i < 2; ++i)
    connect(rbScriptType[i], &QRadioButton::toggled, this, [this, i](bool on) {
      if (on)
        store([&](FileClass &s) { s.SetInteger(QStringLiteral("WebEntry Script Type Index"), i); });
    });
  for (QRadioButton *rb : rbDatabase + rbWebType)
    connect(rb, &QRadioButton::toggled, this, [this](bool on) {
      if (on)
        store([](FileClass &) {});
    });
  for (int n = 0; n <= 6; ++n) {
    connect(cbInclude[n], &QCheckBox::toggled, this, [this, n] { cbInclude_Action(n); });
    connect(cbRequired[n], &QCheckBox::toggled, this, [this, n](bool on) {
      store([&](FileClass &s) { s.SetBoolean(QStringLiteral("WebEntry Required Field %1").arg(n), on); });
    });
  }
  const std::pair<QCheckBox *, const char *> boxes[] = {
      {cbConfirmEmail, "WebEntry Confirm Email"},
      {cbValidateEmail, "WebEntry Validate Email"},
      {cbShowSubmit1, "Web Entry Form Show Submit Button1"},
      {cbShowSubmit2, "Web Entry Form Show Submit Button2"},
      {cbShowFavButton, "Web Entry Form Show Favorites Button"},
      {cbHorizontalLayout, "Web Entry Form Template Horizontal"},
      {cbFillForm, "Web Entry Form Fill to The Results"},
  };
  for (const auto &[box, key] : boxes)
    connect(box, &QCheckBox::toggled, this, [this, key = QString::fromLatin1(key)](bool on) {
      store([&](FileClass &s) { s.SetBoolean(key, on); });
    });
  connect(comboLimitGames, &QComboBox::currentTextChanged, this, [this](const QString &text) {
    const int games = NumberText::ParseInt(text);
    store([&](FileClass &s) {
      if (games > 0)
        s.SetInteger(QStringLiteral("Web Entry Form Limit Games Number"), games);
    });
  });
  connect(cbLimitPicks, &QCheckBox::toggled, this, [this] { cbLimitPicks_Action(); });
  connect(PagePanel1, &QStackedWidget::currentChanged, this, [this](int page) { PagePanel1_Change(page); });
  connect(bNext, &QPushButton::clicked, this, [this] { bNext_Action(); });
  connect(bBack, &QPushButton::clicked, this, [this] { bBack_Action(); });
  connect(bbSettings, &QPushButton::clicked, this, [this] {
    if (wb && !wb->SetDatabaseSettings())
      rbDatabase[0]->setChecked(true);
  });
  connect(bCopyURL, &QPushButton::clicked, this,
          [this] { QApplication::clipboard()->setText(simple_URL->text()); });
  connect(bOpenLink, &QPushButton::clicked, this,
          [this] { QDesktopServices::openUrl(QUrl(simple_URL->text(), QUrl::TolerantMode)); });
  connect(bCreateSmpleFile, &QPushButton::clicked, this, [this] { bCreateSmpleFile_Action(); });
  connect(bShowTemplate, &QPushButton::clicked, this, [this] {
    if (openTemplateEditor) {
      openTemplateEditor();
      return;
    }
    if (!wb)
      return;
    // The editor opens on the entry form template this pool's form is made from.
    const WebFormState state = currentState();
    const QString name = EntryFormPage(wb->document(), state).templateName();
    int row = 0;
    for (int r = 0; r < wTemplateEdit::kRows; ++r)
      if (wTemplateEdit::rowKey(r).compare(name, Qt::CaseInsensitive) == 0)
        row = r;
    wTemplateEdit::showEditor(wb->document(), wb, row);
  });
  connect(cHelp, &QToolButton::clicked, this, [this] {
    if (!fc)
      return;
    wTips tips(*fc, Bundle::WebFormHelp());
    tips.setWindowTitle(QStringLiteral("Entry Form Help"));
    tips.CheckBox1()->hide();
    tips.ShowModal();
  });
  connect(bCreateFiles, &QPushButton::clicked, this, [this] { GeneratePHPWebEntryFiles(); });
  connect(bCreateASPfiles, &QPushButton::clicked, this, [this] { GenerateASPWebEntryFiles(); });
}

void ccWebEntryForm::cbInclude_Action(int n) {
  const bool on = cbInclude[n]->isChecked();
  store([&](FileClass &s) { s.SetBoolean(QStringLiteral("WebEntry Include Field %1").arg(n), on); });
  if (n < 2)
    return;
  if (!on)
    cbRequired[n]->setChecked(false);
  cbRequired[n]->setEnabled(on);
}

void ccWebEntryForm::cbLimitPicks_Action() {
  const bool on = cbLimitPicks->isChecked();
  stLimitGames->setEnabled(on);
  comboLimitGames->setEnabled(on);
  if (on && fc)
    comboLimitGames->setCurrentText(
        QString::number(fc->GetInteger(QStringLiteral("Web Entry Form Limit Games Number"), 48)));
  else
    comboLimitGames->setCurrentText(QStringLiteral("63"));
  store([](FileClass &) {});
}

// ---------------------------------------------------------------------------------------
// Loading and navigation

void ccWebEntryForm::Initialize(MainWindow &window) {
  PoolPane::Initialize(window);
  wb = &window;
  PoolDocument &doc = window.document();
  fc = doc.fc.get();
  const WebFormState s = WebFormState::fromPool(doc);
  m_loading = true;
  simple_email->setText(s.email);
  simple_title->setText(s.title);
  efTitle->setText(s.title);
  efTiebreaker->setText(fc->GetString(QStringLiteral("WebEntry Tie Text"), efTiebreaker->text()));
  efSriptURL->setText(s.aspScriptUrl);
  {
    // The method radio may still show the last run's choice, whose rules key is not this one.
    const QSignalBlocker block(efRules);
    efRules->setPlainText(fc->GetString(QStringLiteral("WebEntry Rules"), WebFormState::submitRules()));
  }
  const QString redirect =
      fc->GetString(QStringLiteral("WebEntry Redirect URL"), WebFormState::serviceHome());
  efRedirect->setText(redirect);
  efMailServer->setText(s.mailServer);
  efEmail->setText(s.email);
  efActionPath->setText(s.phpActionPath);
  efSimpleRedirectURL->setText(redirect);
  rbDatabase.value(qBound(0, s.database, 2))->setChecked(true);
  rbWebType.value(qBound(0, s.method, 3))->setChecked(true);
  setCheckedRunning(cbShowSubmit2, s.showSubmit2);
  setCheckedRunning(cbShowSubmit1, s.showSubmit1);
  setCheckedRunning(cbShowFavButton, s.showFavorites);
  setCheckedRunning(cbHorizontalLayout, s.horizontal);
  setCheckedRunning(cbFillForm, s.fillForm);
  comboLimitGames->setCurrentText(s.limitGamesText);
  {
    const QSignalBlocker block(cbLimitPicks);
    // 63 games is the whole tournament: only a smaller number limits the picks.
    const bool limited = NumberText::ParseInt(comboLimitGames->currentText()) < 63;
    cbLimitPicks->setChecked(limited);
    stLimitGames->setEnabled(limited);
    comboLimitGames->setEnabled(limited);
  }
  stWarning->setText(
      QStringLiteral("WARNING: 2015 POOL TEAMS HAVE NOT BEEN LOADED. THIS LINK WILL NOT BE VALID "
                     "EXCEPT FOR TESTING PURPOSES"));
  stWarning->setVisible(fc->GetString(QStringLiteral("Pool Teams File Year"), QStringLiteral("2007")) !=
                        QLatin1String("2015"));
  rbScriptType[s.scriptType == WebFormState::Php ? 1 : 0]->setChecked(true);
  for (int n = 2; n <= 6; ++n) {
    setCheckedRunning(cbInclude[n], fc->GetBoolean(QStringLiteral("WebEntry Include Field %1").arg(n),
                                                   cbInclude[n]->isChecked()));
    if (cbInclude[n]->isChecked())
      cbRequired[n]->setChecked(
          fc->GetBoolean(QStringLiteral("WebEntry Required Field %1").arg(n), cbRequired[n]->isChecked()));
    efInfo[n]->setText(fc->GetString(QStringLiteral("Entry Field Name %1").arg(n), efInfo[n]->text()));
  }
  cbConfirmEmail->setChecked(s.confirmEmail);
  cbValidateEmail->setChecked(s.validateEmail);
  FirstFourGameFlag = s.firstFourFlag;
  cbFirstFourTop->setEnabled(FirstFourGameFlag);
  cbFirstFourTop->setChecked(s.firstFourTop);
  TiebreakerValue = s.tiebreakerValue;
  m_loading = false;
  PagePanel1->setCurrentIndex(0);
  PagePanel1_Change(0);
}

void ccWebEntryForm::PagePanel1_Change(int page) {
  bBack->setEnabled(page != 0);
  bNext->setEnabled(true);
  const bool create = page == 3 || page == 7 || page == 8 || (page == 6 && rbWebType[1]->isChecked());
  bNext->setText(create ? QStringLiteral("Create") : QStringLiteral("Next"));
}

void ccWebEntryForm::message(const QString &text) {
  KestrovaGlobals::MsgBoxZr(text);
}

void ccWebEntryForm::nextFromDatabase() {
  if (!rbDatabase[0]->isChecked() && (fc->GetString(QStringLiteral("DB poolMgrKey"), {}).isEmpty() ||
                                      fc->GetString(QStringLiteral("DB poolMgrID"), {}).isEmpty())) {
    if (!wb->SetDatabaseSettings()) {
      rbDatabase[0]->setChecked(true);
      return;
    }
  }
  const int option = rbDatabase[1]->isChecked() ? 1 : rbDatabase[2]->isChecked() ? 2 : 0;
  store([&](FileClass &s) { s.SetInteger(QStringLiteral("WebEntry Database Option 2015"), option); });
  if (option == 1)
    rbWebType[1]->setChecked(true);
  rbWebType[0]->setEnabled(option == 0);
  rbWebType[2]->setEnabled(option == 0);
  for (QWidget *w : {static_cast<QWidget *>(rbScriptType[0]), static_cast<QWidget *>(rbScriptType[1]),
                     static_cast<QWidget *>(stScriptType)})
    w->setVisible(option != 1);
  PagePanel1->setCurrentIndex(1);
}

void ccWebEntryForm::nextFromMethod() {
  if (rbWebType[0]->isChecked()) {
    PagePanel1->setCurrentIndex(2);
    store([](FileClass &s) { s.SetInteger(QStringLiteral("WebEntry Method"), 0); });
    return;
  }
  PagePanel1->setCurrentIndex(4);
  const int method = rbWebType[1]->isChecked() ? 1 : rbWebType[3]->isChecked() ? 3 : 2;
  efRules->setPlainText(
      method == 3 ? fc->GetString(QStringLiteral("WebEntry Rules No Submit"), WebFormState::noSubmitRules())
                  : fc->GetString(QStringLiteral("WebEntry Rules"), WebFormState::submitRules()));
  store([&](FileClass &s) { s.SetInteger(QStringLiteral("WebEntry Method"), method); });
  for (QWidget *w : {static_cast<QWidget *>(rbScriptType[0]), static_cast<QWidget *>(rbScriptType[1]),
                     static_cast<QWidget *>(stScriptType)})
    w->setVisible(method == 2);
  const QString caption = method == 1   ? QStringLiteral("Moderate Method")
                          : method == 3 ? QStringLiteral("No Script Method")
                                        : QStringLiteral("Advanced Method");
  for (QLabel *l : stPanelTitle)
    l->setText(caption);
}

void ccWebEntryForm::bNext_Action() {
  if (!fc || !wb)
    return;
  const QString fillIn = QStringLiteral("Email and Title must be filled in before continuing");
  const QString invalid =
      QStringLiteral("Mail Server must be filled in or the URL must be valid before continuing");
  switch (PagePanel1->currentIndex()) {
  case 0:
    nextFromDatabase();
    break;
  case 1:
    nextFromMethod();
    break;
  case 2:
    if (simple_email->text().isEmpty() || simple_title->text().isEmpty())
      return message(fillIn);
    if (const QString problem = MailScripts::sendToProblem(simple_email->text()); !problem.isEmpty())
      return message(problem);
    simple_URL->setText(Get_Simple_URL());
    PagePanel1->setCurrentIndex(3);
    break;
  case 3:
    break;
  case 4:
    if (efEmail->text().isEmpty() || efTitle->text().isEmpty())
      return message(fillIn);
    // The mail scripts refuse every entry when their send-to addresses are not usable, so the
    // manager hears of it here rather than from the participants.
    if (const QString problem = MailScripts::sendToProblem(efEmail->text()); !problem.isEmpty())
      return message(problem);
    PagePanel1->setCurrentIndex(5);
    break;
  case 5: {
    const int tie = wb->document().pool.tiebreaker;
    for (QWidget *w : {static_cast<QWidget *>(stTie[0]), static_cast<QWidget *>(stTie[1]),
                       static_cast<QWidget *>(efTiebreaker)})
      w->setVisible(tie != 0 && tie != 3);
    if (!cbShowSubmit1->isChecked() && !cbShowSubmit2->isChecked())
      return message(QStringLiteral("At least one submit button must be checked for the form to work"));
    PagePanel1->setCurrentIndex(6);
    break;
  }
  case 6:
    if (rbWebType[1]->isChecked() || rbWebType[3]->isChecked())
      Create_Web_Entry_Files();
    else
      PagePanel1->setCurrentIndex(rbScriptType[0]->isChecked() ? 7 : 8);
    break;
  case 7:
    // The script sends the browser on with a redirect, so an https site is as good as http.
    if (!MailScripts::isHostName(efMailServer->text().trimmed()) ||
        MailScripts::siteOf(efRedirect->text()).isEmpty())
      return message(invalid);
    Create_Web_Entry_Files();
    break;
  case 8:
    if (efActionPath->text().isEmpty())
      return message(invalid);
    Create_Web_Entry_Files();
    break;
  }
}

void ccWebEntryForm::bBack_Action() {
  static const int previous[] = {-1, 0, 1, 2, 1, 4, 5, 6, 6};
  const int page = PagePanel1->currentIndex();
  if (page <= 0) {
    message(QStringLiteral("Error: Button should not be available"));
    return;
  }
  PagePanel1->setCurrentIndex(previous[page]);
}

// ---------------------------------------------------------------------------------------
// Generation

WebFormState ccWebEntryForm::currentState() const {
  WebFormState s;
  if (wb)
    s = WebFormState::fromPool(wb->document());
  s.method = rbWebType[0]->isChecked()   ? 0
             : rbWebType[1]->isChecked() ? 1
             : rbWebType[2]->isChecked() ? 2
                                         : 3;
  s.database = rbDatabase[0]->isChecked() ? 0 : rbDatabase[1]->isChecked() ? 1 : 2;
  s.scriptType = rbScriptType[0]->isChecked() ? WebFormState::Asp : WebFormState::Php;
  s.tiebreakerValue = TiebreakerValue;
  s.rules = efRules->toPlainText();
  s.email = Globals::Strip_All(efEmail->text());
  s.tieText = efTiebreaker->text();
  s.phpActionPath = efActionPath->text();
  s.mailServer = efMailServer->text().trimmed();
  s.limitGamesText = comboLimitGames->currentText();
  s.showFavorites = cbShowFavButton->isChecked();
  s.showSubmit1 = cbShowSubmit1->isChecked();
  s.showSubmit2 = cbShowSubmit2->isChecked();
  s.fillForm = cbFillForm->isChecked();
  s.confirmEmail = cbConfirmEmail->isChecked();
  s.validateEmail = cbValidateEmail->isChecked();
  s.firstFourFlag = FirstFourGameFlag;
  s.firstFourTop = cbFirstFourTop->isChecked();
  for (int n = 0; n <= 6; ++n) {
    s.include[n] = cbInclude[n]->isChecked();
    s.required[n] = cbRequired[n]->isChecked();
  }
  return s;
}

QString ccWebEntryForm::Get_Simple_URL() {
  const QString link = SharedFormLink::Get_Simple_URL(*fc, simple_title->text(), simple_email->text(),
                                                      wb->document().pool.tiebreaker, FirstFourGameFlag);
  if (link.isEmpty())
    KestrovaGlobals::MsgBoxZr(
        QStringLiteral("Pool Teams file is not correct. Could not find appropriate attribute. "),
        QStringLiteral("You need to re-import an official Pool Teams file wth correct format"));
  return link;
}

bool ccWebEntryForm::writeOrTell(const QString &path, const QString &text) {
  QString error;
  if (EntryFormFiles::writeText(path, text, &error))
    return true;
  message(QStringLiteral("Could not create") + QFileInfo(path).fileName() +
          QStringLiteral(". File may already be open in another application."));
  return false;
}

void ccWebEntryForm::Create_Web_Entry_Files() {
  const WebFormState state = currentState();
  QString folder = KestrovaGlobals::DefaultFileDirectory();
  if (state.method == WebFormState::Advanced) {
    const bool asp = state.scriptType == WebFormState::Asp;
    const QString address = asp ? state.aspScriptUrl : state.phpActionPath;
    const QString path =
        chooseSaveFile(folder, EntryFormFiles::suggestedScriptName(address),
                       asp ? QStringLiteral("ASP File (*.asp)") : QStringLiteral("PHP File (*.php)"));
    if (!path.isEmpty()) {
      // The script mails only to this pool's manager and sends browsers on only within its site.
      const QString site = MailScripts::siteOf(state.redirect);
      const auto script = asp ? MailScripts::ASPscript(state.mailServer, state.email, site)
                              : std::optional<QString>(MailScripts::PHPscript(state.email, site));
      if (script && writeOrTell(path, *script))
        folder = QFileInfo(path).absolutePath();
    } else if (!asp) {
      folder = QCoreApplication::applicationDirPath();
    }
  }
  const QString page = EntryFormPage(wb->document(), state).WebEntryFormContents(EntryFormPage::OwnForm);
  if (page.isEmpty())
    return;
  const QString ext = KestrovaGlobals::WebReportsExtension(*fc);
  const QString path = chooseSaveFile(folder, QStringLiteral("WebEntry_Form") + ext,
                                      QStringLiteral("Web Page (*.htm *.html)"));
  if (path.isEmpty() || !writeOrTell(path, page))
    return;
  openFolder(QFileInfo(path).absolutePath());
}

void ccWebEntryForm::bCreateSmpleFile_Action() {
  const QString path =
      chooseSaveFile(KestrovaGlobals::DefaultFileDirectory(), QStringLiteral("SimpleLink.htm"),
                     QStringLiteral("Web Page (*.htm *.html)"));
  if (path.isEmpty())
    return;
  if (writeOrTell(path, SharedFormLink::linkPage(simple_title->text(), simple_URL->text())))
    openFolder(QFileInfo(path).absolutePath());
}

// The shared generations work on a copy of the choices, so the pool's settings and the
// wizard's fields stay as they were.
void ccWebEntryForm::GeneratePHPWebEntryFiles() {
  const QString folder =
      chooseFolder(fc->GetString(QStringLiteral("Web Site Folder"), KestrovaGlobals::DefaultFileDirectory()));
  if (folder.isEmpty())
    return;
  Question q;
  q.message = QStringLiteral("Create Form for First Four?");
  q.actionCaption = QStringLiteral("Yes");
  q.cancelCaption = QStringLiteral("No");
  const bool firstFour = Feedback::instance().ask(q) == Feedback::kAction;
  QString error;
  if (EntryFormFiles::writePhpShared(wb->document(), currentState(), folder, firstFour, &error).isEmpty())
    message(QStringLiteral("Could not create the shared forms: ") + error);
  else
    openFolder(folder);
}

void ccWebEntryForm::GenerateASPWebEntryFiles() {
  const QString folder =
      chooseFolder(fc->GetString(QStringLiteral("Web Site Folder"), KestrovaGlobals::DefaultFileDirectory()));
  if (folder.isEmpty())
    return;
  QString error;
  if (EntryFormFiles::writeAspShared(wb->document(), currentState(), folder, &error).isEmpty())
    message(QStringLiteral("Could not create the shared forms: ") + error);
  else
    openFolder(folder);
}
