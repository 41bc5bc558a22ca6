/*
 * Runs the entry form wizard: a stack of nine pages on which a manager chooses how picks are
 * collected, ending in a link to a shared form or in files on disk. The constructor builds the
 * pages and connects the handlers; Initialize then binds a pool window and shows its stored
 * choices. Edits reach the pool through store(), while Next and Back check fields and choose the
 * page. Generation reads the controls back through currentState(). The constructor's page list,
 * the switch in bNext_Action and the table in bBack_Action share the same page numbers and must
 * change together.
 */
#include "webform/ccWebEntryForm.h"

#include "base/BundlePictures.h"
#include "base/BundleText.h"
#include "base/Feedback.h"
#include "base/LiteralText.h"
#include "base/NumberText.h"
#include "document/PoolDocument.h"
#include "document/PoolWindow.h"
#include "model/Globals.h"
#include "model/KestrovaGlobals.h"
#include "model/PoolSettings.h"
#include "reports/web/pane/wTemplateEdit.h"
#include "ui/controls/buttons/PictureButtons.h"
#include "ui/controls/buttons/SmallControls.h"
#include "ui/dialogs/FolderDialog.h"
#include "ui/dialogs/ModalDialog.h"
#include "ui/dialogs/wTips.h"
#include "webform/engine/EntryFormFiles.h"
#include "webform/engine/EntryFormPage.h"
#include "webform/engine/MailScripts.h"
#include "webform/engine/SharedFormLink.h"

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
#include <QUrl>
#include <QVBoxLayout>

namespace {
// The pane's controls use the small system font; these are the looks its labels take.
QFont smallFont(bool bold = false) {
  QFont f = Form::smallSystemFont();
  f.setBold(bold);
  return f;
}
QFont standardFont(bool bold = false) {
  return Form::systemFont(13, bold);
}
// Field names and other texts of the pool may reach a label: it never reads them as markup.
QLabel *label(const QString &text, const QFont &font, bool wraps = false) {
  auto *l = new QLabel(text);
  l->setTextFormat(Qt::PlainText);
  l->setFont(font);
  l->setWordWrap(wraps);
  return l;
}
QLabel *title(const QString &text) {
  QLabel *l = label(text, Form::systemFont(14, true));
  // The title band is as high as the help button that stands at its right end.
  l->setMinimumHeight(32);
  return l;
}
QLabel *caption(const QString &text) {
  QLabel *l = label(text, smallFont(true));
  l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  return l;
}
QLabel *hint(const QString &text) {
  return label(text, smallFont(), true);
}
// The palette is copied, changed and set back, so only this label takes the colour. Returning the
// label lets the call nest inside addStatic() and named().
QLabel *coloured(QLabel *l, const QColor &colour) {
  QPalette pal = l->palette();
  pal.setColor(QPalette::WindowText, colour);
  l->setPalette(pal);
  return l;
}
// Returns the same pointer with its own type, so a control can be created, named and assigned in
// one expression.
template <typename T> T *named(T *w, const QString &name) {
  w->setObjectName(name);
  return w;
}
template <typename T> T *withFont(T *w, const QFont &font) {
  w->setFont(font);
  return w;
}
// A button's place in `captions` is its id in the group, the number at the end of its object name
// and its index in the returned list, so callers can use that index as the stored value. The group
// belongs to `owner`; the buttons get their parent widget only when `into` becomes part of a
// page's layout.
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
// A caption at the left of its field, the field's hint under the field.
void addFieldRow(QGridLayout *grid, QLabel *caption, QWidget *field, QLabel *hint) {
  // A new grid already reports one row, so the first field lands on row 1 and row 0 stays empty.
  // With its hint on row 2, the next field goes to row 3 and the one after to row 5. A field
  // without a hint takes one row only.
  const int row = grid->rowCount();
  grid->addWidget(caption, row, 0);
  grid->addWidget(field, row, 1);
  if (hint)
    grid->addWidget(hint, row + 1, 1);
}
// The caption column is 142 wide, the same width linkRow() gives its caption, so fields and links
// on one page begin at the same place. Extra width goes to the field column.
QGridLayout *fieldGrid() {
  auto *grid = new QGridLayout;
  grid->setColumnMinimumWidth(0, 142);
  grid->setColumnStretch(1, 1);
  grid->setVerticalSpacing(2);
  return grid;
}
QHBoxLayout *indented(QWidget *w, int by = 20) {
  auto *row = new QHBoxLayout;
  row->addSpacing(by);
  row->addWidget(w, 1);
  return row;
}
const QString kAddressHint = QStringLiteral("The email address or addresses (separated by \",\"; Two Max) "
                                            "where the data will  be sent. (i.e. Kestrova managers)");
const QString kTitleHint = QStringLiteral("This title will show up on the Web Entry form and will also show "
                                          "up on the \"Subject\" field of each email you "
                                          "receive.");
const QString kRedirectHint =
    QStringLiteral("This is the Web Page (http://...) where your participants will be "
                   "sent to once they successfully complete the Web Entry Form");
const QString kOtherScripts =
    QStringLiteral("(Note: Other Form handling scripts are available and, if properly configured to process "
                   "ALL form elements, will work fine. Contact your hosting provider to see what form "
                   "handling processing options are available)");
// The marker %1 stands twice in the text, and the single arg() call fills both places with the
// script's name.
QString formActionHint(const QString &script) {
  return QStringLiteral("Specify the path to the script that will process the form. This is the location of "
                        "the script on your server. (e.g. https://www.example.com/cgi-bin/%1)\n\n"
                        "Or, if it's in the same folder as your Web Entry form, you could use a relative "
                        "path (e.g. %1)")
      .arg(script);
}
} // namespace

ccWebEntryForm::ccWebEntryForm(QWidget *parent) : PoolPane(parent) {
  setObjectName(QStringLiteral("ccWebEntryForm"));
  setFont(Form::smallSystemFont());
  // The dialogs and the folder opener are held in function members, and the generating methods
  // call them only through these, so another implementation can be put in their place. Callers
  // take an empty path as a cancelled choice and must be given one in that case.
  chooseSaveFile = [this](const QString &folder, const QString &name, const QString &filter) {
    return QFileDialog::getSaveFileName(this, QStringLiteral("Save File As..."), QDir(folder).filePath(name),
                                        filter);
  };
  chooseFolder = [this](const QString &folder) {
    return FolderDialog::choose(this, QStringLiteral("Select a Folder to store scripts"), folder);
  };
  openFolder = [](const QString &folder) { QDesktopServices::openUrl(QUrl::fromLocalFile(folder)); };

  PagePanel1 = named(new QStackedWidget, QStringLiteral("PagePanel1"));
  // The place in this list is the page number: 0 database, 1 method, 2 simple, 3 link, 4 address,
  // 5 fields, 6 rules, 7 ASP, 8 PHP. A braced list is evaluated from left to right, and that
  // matters here: the address, fields and rules pages each append to stPanelTitle and then use
  // entry 0, 1 or 2 of it.
  for (QWidget *page :
       {buildDatabasePage(), buildMethodPage(), buildSimplePage(), buildLinkPage(), buildAddressPage(),
        buildFieldsPage(), buildRulesPage(), buildAspPage(), buildPhpPage()})
    PagePanel1->addWidget(page);

  cHelp = named(new cButton, QStringLiteral("cHelp"));
  cHelp->setAccessibleName(QStringLiteral("Entry Form Help"));
  // A missing picture leaves that state of the button without an image; the button itself still
  // works. The disabled state shares the normal picture.
  if (const QImage *up = Bundle::Help())
    cHelp->PicUp = cHelp->PicDisabled = *up;
  if (const QImage *down = Bundle::Help_down())
    cHelp->PicDown = *down;
  cHelp->setFixedSize(32, 32);
  bCreateFiles = named(new QPushButton(QStringLiteral("Create PHP Files")), QStringLiteral("bCreateFiles"));
  bCreateASPfiles =
      named(new QPushButton(QStringLiteral("Create ASP Files")), QStringLiteral("bCreateASPfiles"));
  // The shared form is offered in its PHP kind only; the ASP kind is built but never shown.
  bCreateASPfiles->hide();
  bBack = withFont(named(new QPushButton(QStringLiteral("Back")), QStringLiteral("bBack")), standardFont());
  bNext = withFont(named(new QPushButton(QStringLiteral("Next")), QStringLiteral("bNext")), standardFont());
  for (QPushButton *b : {bCreateFiles, bCreateASPfiles})
    b->setMinimumWidth(110);
  for (QPushButton *b : {bBack, bNext})
    b->setMinimumWidth(70);

  auto *bottom = new QHBoxLayout;
  bottom->addWidget(bCreateFiles);
  bottom->addWidget(bCreateASPfiles);
  bottom->addStretch();
  bottom->addWidget(bBack);
  bottom->addWidget(bNext);
  // The help button stands over the pages' top-right corner, in the band of their titles.
  auto *help = new QHBoxLayout;
  help->setContentsMargins(0, 0, 10, 0);
  help->addWidget(cHelp);
  auto *panel = new QGridLayout;
  // The page stack and the help button's layout go into the same grid cell, so the button lies
  // over the pages and takes no room from them.
  panel->addWidget(PagePanel1, 0, 0);
  panel->addLayout(help, 0, 0, Qt::AlignTop | Qt::AlignRight);
  // The wizard lives in a frame of fixed design size on its page: tight margins keep the tallest
  // page inside it under larger fonts.
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(8, 4, 8, 6);
  layout->setSpacing(4);
  // Only the outermost layout of each page is changed here, so it must run after the pages are
  // built. Margins that a page has set on its inner rows, such as the 48 on the rules page that
  // keeps its button clear of the help button, stay.
  for (int i = 0; i < PagePanel1->count(); ++i)
    if (QLayout *inner = PagePanel1->widget(i)->layout()) {
      inner->setContentsMargins(0, 0, 0, 0);
      inner->setSpacing(4);
    }
  layout->addLayout(panel, 1);
  layout->addLayout(bottom);
  // As the button shares its cell with the page stack, it has to be raised above it, or the page
  // could cover it and take its clicks.
  cHelp->raise();
  // The handlers are connected only now because they need the controls of all the pages. It also
  // means that the default states set while building ran no handler.
  connectHandlers();
  // The stack made page 0 current when it was added, before its signal was connected, so the
  // buttons are set for that page by hand.
  PagePanel1_Change(0);
}

// Width and height are compared separately: a minimum of 600 by 350 gives 600 by 389. Larger fonts
// can therefore widen the pane without making it lower than its design size.
QSize ccWebEntryForm::sizeHint() const {
  return QSize(570, 389).expandedTo(minimumSizeHint());
}

// Names a fixed text by number, so StaticText1_41 is the welcome title. The numbers do not follow
// the order on screen; a new text needs one that is not in use, or a lookup by name becomes
// ambiguous.
QLabel *ccWebEntryForm::addStatic(int index, QLabel *l) {
  return named(l, QStringLiteral("StaticText1_%1").arg(index));
}

QWidget *ccWebEntryForm::buildDatabasePage() {
  auto *page = new QWidget;
  auto *v = new QVBoxLayout(page);
  v->addWidget(addStatic(41, title(QStringLiteral("Welcome to the Web Form Setup Wizard"))));
  v->addWidget(addStatic(
      35,
      hint(QStringLiteral("This wizard will guide you through the options to create a Web Entry Form. This "
                          "form creates a Web Page to allow your users to fill out their brackets and, "
                          "when submitted, can then be imported directly into Kestrova."))));
  v->addSpacing(8);
  v->addWidget(addStatic(38, label(QStringLiteral("Database Option"), standardFont(true))));
  v->addWidget(addStatic(
      39,
      hint(QStringLiteral("Takes the contents of a Web Form and stores it into a database on our servers. "
                          "You can then import the bracket directly from within Kestrova via Import."))));
  bbSettings = named(new QPushButton(QStringLiteral("Database Settings...")), QStringLiteral("bbSettings"));
  auto *options = new QVBoxLayout;
  // The position of a button is the option's stored value: 0 for no database, 1 for database only,
  // 2 for database and email. nextFromDatabase() and currentState() derive the same numbers, and
  // Initialize uses the stored value as an index into this list.
  rbDatabase = radios(this, QStringLiteral("rbDatabase"),
                      {QStringLiteral("Will not be using this option"), QStringLiteral("Use database only"),
                       QStringLiteral("Use database and email options")},
                      options);
  rbDatabase[1]->setChecked(true);
  auto *row = new QHBoxLayout;
  row->setContentsMargins(20, 8, 0, 0);
  row->addWidget(bbSettings, 0, Qt::AlignTop);
  row->addSpacing(20);
  row->addLayout(options);
  row->addStretch();
  v->addLayout(row);
  v->addStretch();
  return page;
}

QWidget *ccWebEntryForm::buildMethodPage() {
  auto *page = new QWidget;
  auto *v = new QVBoxLayout(page);
  v->addWidget(addStatic(1, title(QStringLiteral("Select a Method:"))));
  v->addWidget(addStatic(36, label(QStringLiteral("NOTE: Some methods may not be available depending on the "
                                                  "option selected from previous page."),
                                   standardFont(), true)));
  // One choice on the method page. `descriptionIndex` is the number addStatic() puts into the name
  // of the description label; it plays no part in the choice of method.
  struct Method {
    const char *caption;
    const char *tip;
    int descriptionIndex;
    const char *description;
  };
  // The order is the method number stored in the pool: 0 Simple, 1 Moderate, 2 Advanced, 3 Just
  // the Form. Other code tests rbWebType by these positions, so moving an entry would change what
  // existing pools mean. The loop below runs over exactly four entries.
  static const Method methods[] = {
      {"Simple: Form and Script hosted on our servers",
       "We host the form and the script (this processes the form). Your users will fill out the Web Entry "
       "Form and an email will be sent to you which can then be uploaded into Kestrova.\n\n"
       "The drawbacks to using this option is your users will only fill out two fields (Display Name and "
       "Email) as well as not having the ability to use customized team names and records on the form. \n\n"
       "In addition, you will rely on our servers for the form and processing script. An unusual amount of "
       "traffic is expected during the first week of the tournament and you and your users may experience "
       "delays or timeouts.",
       10,
       "Requires an Email address; Form and scripts hoted on our servers. Team names are preset and can not "
       "be modified."},
      {"Moderate: You host the form, we host the script",
       "The Web Entry form will be hosted on your web site but you don't need to worry about the form "
       "processing script as it will be hosted on our servers.\n\n"
       "This allows you to control the look and feel of your form as well as include more input fields for "
       "your users to fill out. \n\n"
       "The drawback to using this option is you will rely on our servers for the processing script. An "
       "unusual amount of traffic is expected during the first week of the tournament and you and your users "
       "may experience delays or timeouts.",
       11,
       "Requires only an Email address. Ideally would be stored on your  web site to be accessed by your "
       "users but form can be sent via email. Scripts are hosted on our servers."},
      {"Advanced: Form and Script hosted on your servers",
       "You are in full control and will have the reliability of using your own server for the form and "
       "processing script.\n\n"
       "The drawback is you will need to know how to set up cgi scripts to run on your server.",
       14,
       "Requirements: Web hosting service with ASP or PHP scripting ability. Built-in ASP script requires "
       "JMail 4.4."},
      {"Just the Form: A form without server scripts",
       "This option is used if you would like to have a way to collect picks without submitting a form. Your "
       "users would fill out the form, select \"Generate Bracket\" and then would copy the data that is "
       "generated on the form.",
       21,
       "Generates required Kestrova information which can be copied/pasted into Import area of Kestrova. "
       "(Database option will NOT be used)."},
  };
  auto *group = new QButtonGroup(this);
  for (int i = 0; i < 4; ++i) {
    const Method &m = methods[i];
    auto *rb = named(new QRadioButton(QString::fromUtf8(m.caption)), QStringLiteral("rbWebType_%1").arg(i));
    rb->setFont(standardFont());
    // Long help tags wrap instead of running across the screen; their paragraphs stay apart.
    rb->setToolTip(LiteralText::paragraph(QString::fromUtf8(m.tip)));
    // The group makes the four buttons exclude one another and gives each its method number as id.
    group->addButton(rb, i);
    rbWebType << rb;
    v->addSpacing(6);
    v->addWidget(rb);
    QLabel *description = coloured(hint(QString::fromUtf8(m.description)), QColor(76, 76, 76));
    v->addLayout(indented(addStatic(m.descriptionIndex, description)));
  }
  rbWebType[1]->setChecked(true);
  v->addStretch();
  return page;
}

QWidget *ccWebEntryForm::buildSimplePage() {
  auto *page = new QWidget;
  auto *v = new QVBoxLayout(page);
  v->addWidget(addStatic(2, title(QStringLiteral("Simple Method"))));
  v->addWidget(addStatic(
      0, label(QStringLiteral(
                   "Provides an easy way to capture brackets. With this option, your players will use "
                   "a common web form on the Kestrova website.\n\n"
                   "Fill in the fields below and a link will be generated to give to your players "
                   "where they will be able to enter their picks.  This entry page will only "
                   "capture Name, Email and Picks Data for each participant."),
               standardFont(), true)));
  // Email, title and redirect appear again on the address page as efEmail, efTitle and efRedirect.
  // Both sets write to the same settings and Initialize fills both with the same values.
  simple_email = named(new QLineEdit, QStringLiteral("simple_email"));
  simple_title = named(new QLineEdit, QStringLiteral("simple_title"));
  efSimpleRedirectURL =
      named(new QLineEdit(QStringLiteral("http://")), QStringLiteral("efSimpleRedirectURL"));
  QGridLayout *grid = fieldGrid();
  addFieldRow(grid, addStatic(5, caption(QStringLiteral("Send To Email Address:"))), simple_email,
              addStatic(4, hint(kAddressHint)));
  addFieldRow(grid, addStatic(6, caption(QStringLiteral("Title of Web Page:"))), simple_title,
              addStatic(25, hint(kTitleHint)));
  addFieldRow(grid, addStatic(46, caption(QStringLiteral("Redirect URL:"))), efSimpleRedirectURL,
              addStatic(30, hint(kRedirectHint)));
  v->addSpacing(6);
  v->addLayout(grid);
  v->addStretch();
  return page;
}

QWidget *ccWebEntryForm::buildLinkPage() {
  auto *page = new QWidget;
  auto *v = new QVBoxLayout(page);
  v->addWidget(addStatic(7, title(QStringLiteral("Simple Method"))));
  v->addWidget(addStatic(
      8, label(QStringLiteral("Here is the Link (URL) you will email to your pool participants. After they "
                              "submit the form an email will be sent to the email address specified on the "
                              "previous page."),
               standardFont(), true)));
  v->addWidget(addStatic(9, coloured(label(QStringLiteral("BE SURE TO TEST BEFORE HANDING OUT THIS URL!"),
                                           standardFont(true), true),
                                     QColor(0, 0, 255))));
  // Empty until Next on the simple page puts the link in. The field can be edited, and the buttons
  // below it open, copy or write whatever text it holds at that moment.
  simple_URL = named(new QLineEdit, QStringLiteral("simple_URL"));
  v->addWidget(simple_URL);
  bOpenLink = named(new QPushButton(QStringLiteral("Open Link in Browser")), QStringLiteral("bOpenLink"));
  bCopyURL = named(new QPushButton(QStringLiteral("Copy URL to Clipboard")), QStringLiteral("bCopyURL"));
  bCreateSmpleFile =
      named(new QPushButton(QStringLiteral("Create File...")), QStringLiteral("bCreateSmpleFile"));
  bCreateSmpleFile->setToolTip(
      QStringLiteral("Creates a simple HTML file with link that you can email to pool participants"));
  auto *row = new QHBoxLayout;
  for (QPushButton *b : {bOpenLink, bCopyURL, bCreateSmpleFile})
    row->addWidget(withFont(b, standardFont()));
  row->addStretch();
  v->addLayout(row);
  // Built without text; Initialize sets the warning and decides from the pool's team file year
  // whether it shows.
  stWarning = named(coloured(label(QString(), standardFont(true), true), QColor(255, 0, 0)),
                    QStringLiteral("stWarning"));
  v->addSpacing(8);
  v->addWidget(stWarning);
  v->addStretch();
  return page;
}

QWidget *ccWebEntryForm::buildAddressPage() {
  auto *page = new QWidget;
  auto *v = new QVBoxLayout(page);
  // The first of three titles that nextFromMethod() rewrites for the chosen method, so the wording
  // given here is seen only until then.
  stPanelTitle << named(title(QStringLiteral("Moderate or Advanced Method")),
                        QStringLiteral("stPanelTitle_0"));
  v->addWidget(stPanelTitle[0]);
  v->addWidget(addStatic(
      13,
      label(QStringLiteral("Provides a way to capture brackets from a page located on your website or as an "
                           "attachment to an email. If using the advanced option you will also need to set "
                           "up an ASP or PHP form-handling script."),
            standardFont(), true)));
  efEmail = named(new QLineEdit, QStringLiteral("efEmail"));
  efTitle = named(new QLineEdit, QStringLiteral("efTitle"));
  efRedirect = named(new QLineEdit(QStringLiteral("http://")), QStringLiteral("efRedirect"));
  QGridLayout *grid = fieldGrid();
  addFieldRow(grid, addStatic(18, caption(QStringLiteral("Send To Email Address:"))), efEmail,
              addStatic(17, hint(kAddressHint)));
  addFieldRow(grid, addStatic(19, caption(QStringLiteral("Title of Web Page:"))), efTitle,
              addStatic(3, hint(kTitleHint)));
  addFieldRow(grid, addStatic(47, caption(QStringLiteral("Redirect URL:"))), efRedirect,
              addStatic(29, hint(kRedirectHint)));
  stScriptType = named(caption(QStringLiteral("Script Type:")), QStringLiteral("stScriptType"));
  // caption() centres its text vertically; with two buttons beside it, the caption has to stand
  // level with the first.
  stScriptType->setAlignment(Qt::AlignRight | Qt::AlignTop);
  auto *types = new QVBoxLayout;
  types->setSpacing(2);
  // Position 0 is ASP and position 1 is PHP. connectHandlers() stores the position, so the order
  // of the two captions is part of the stored format.
  rbScriptType = radios(this, QStringLiteral("rbScriptType"),
                        {QStringLiteral("ASP (Usually used on Windows Servers)"),
                         QStringLiteral("PHP (Usually used on UNIX Servers)")},
                        types);
  rbScriptType[1]->setChecked(true);
  // Three fields with hints have used rows 1 to 6, so this is row 7. The row is filled by hand
  // because addFieldRow() takes a widget and not a layout.
  const int row = grid->rowCount();
  grid->addWidget(stScriptType, row, 0);
  grid->addLayout(types, row, 1);
  v->addSpacing(6);
  v->addLayout(grid);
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
      addStatic(23, label(QStringLiteral("Select the fields you would like to have filled out on the "
                                         "Web Entry Form. If a field is required check the "
                                         "appropriate box below."),
                          standardFont(), true)));
  auto *h = new QHBoxLayout;
  auto *grid = new QGridLayout;
  grid->setVerticalSpacing(2);
  // The heading with number 22 goes over column 1 and the one with 24 over column 2, the columns
  // that hold the two kinds of check box below.
  for (int index : {22, 24}) {
    QLabel *heading = addStatic(
        index, label(index == 22 ? QStringLiteral("Include") : QStringLiteral("Required"), smallFont(true)));
    heading->setAlignment(Qt::AlignCenter);
    grid->addWidget(heading, 0, index == 22 ? 1 : 2);
  }
  const QStringList labels{QStringLiteral("Display Name"), QStringLiteral("Email Address")};
  cbValidateEmail = named(new QCheckBox(QStringLiteral("Validate Email")), QStringLiteral("cbValidateEmail"));
  cbValidateEmail->setToolTip(QStringLiteral("Checks the email format to make sure it is vailid"));
  cbValidateEmail->setChecked(true);
  cbConfirmEmail = named(new QCheckBox(QStringLiteral("Confirm Email")), QStringLiteral("cbConfirmEmail"));
  cbConfirmEmail->setToolTip(QStringLiteral("Adds a second email field to form to compare against"));
  // Fields 0 and 1, name and email address, are fixed: both boxes are checked and locked. Fields 2
  // to 6 are optional, and their captions count from 1, so n = 2 reads "Info Field #1" until
  // Initialize puts in the pool's own name. The three lists grow together, so one index n reaches
  // the caption and both boxes of a field.
  for (int n = 0; n <= 6; ++n) {
    auto *info = named(label(n < 2 ? labels.at(n) : QStringLiteral("Info Field #%1").arg(n - 1), smallFont()),
                       QStringLiteral("efInfo_%1").arg(n));
    info->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto *inc = named(new QCheckBox, QStringLiteral("cbInclude_%1").arg(n));
    auto *req = named(new QCheckBox, QStringLiteral("cbRequired_%1").arg(n));
    if (n < 2) {
      inc->setChecked(true);
      req->setChecked(true);
      inc->setEnabled(false);
      req->setEnabled(false);
    } else {
      // An optional field starts out not included, and a field that is not on the form cannot be
      // required. cbInclude_Action() unlocks this box when the field is included.
      req->setEnabled(false);
    }
    efInfo << info;
    cbInclude << inc;
    cbRequired << req;
    // The e-mail checks belong to the address row above them, before the information fields.
    const int row = n < 2 ? n + 1 : n + 3;
    // Row 0 holds the headings. Fields 0 and 1 take rows 1 and 2, the two e-mail checks rows 3 and
    // 4, and fields 2 to 6 rows 5 to 9.
    grid->addWidget(info, row, 0);
    grid->addWidget(inc, row, 1, Qt::AlignHCenter);
    grid->addWidget(req, row, 2, Qt::AlignHCenter);
  }
  grid->addWidget(cbValidateEmail, 3, 1, 1, 2);
  grid->addWidget(cbConfirmEmail, 4, 1, 1, 2);
  grid->setColumnMinimumWidth(1, 59);
  grid->setColumnMinimumWidth(2, 59);
  // Row 10 is the first unused row. It takes the spare height, so the rows above stay close
  // together at the top; another field would need this number raised.
  grid->setRowStretch(10, 1);
  h->addLayout(grid);

  auto *box = named(new QGroupBox(QStringLiteral("Additional Form Settings")), QStringLiteral("GroupBox1"));
  auto *g = new QVBoxLayout(box);
  g->setSpacing(2);
  cbHorizontalLayout = named(new QCheckBox(QStringLiteral("Horizontal (Landscape) Form Layout")),
                             QStringLiteral("cbHorizontalLayout"));
  cbShowSubmit1 =
      named(new QCheckBox(QStringLiteral("Submit Button at Top")), QStringLiteral("cbShowSubmit1"));
  cbShowSubmit2 =
      named(new QCheckBox(QStringLiteral("Submit Button in Bracket")), QStringLiteral("cbShowSubmit2"));
  cbShowFavButton =
      named(new QCheckBox(QStringLiteral("Pick Favorites Button")), QStringLiteral("cbShowFavButton"));
  cbFillForm = named(new QCheckBox(QStringLiteral("Fill Form to The Results")), QStringLiteral("cbFillForm"));
  cbFillForm->setToolTip(
      QStringLiteral("Select if creating a Sweet 16 pool, for example. This creates a form "
                     "which has the picks already filled out based on The Results bracket."));
  cbLimitPicks = named(new QCheckBox(QStringLiteral("Limit Picks")), QStringLiteral("cbLimitPicks"));
  cbLimitPicks->setToolTip(QStringLiteral("Allows you to limit the number of games a user can pick"));
  cbFirstFourTop =
      named(new QCheckBox(QStringLiteral("First Four on Top")), QStringLiteral("cbFirstFourTop"));
  cbFirstFourTop->setToolTip(
      QStringLiteral("Puts the First Four games at the top of the bracket instead of one in each region."));
  for (QCheckBox *c : {cbShowSubmit1, cbShowSubmit2, cbShowFavButton})
    c->setChecked(true);
  QLabel *regions =
      addStatic(48, label(QStringLiteral(" (2 regions on the left, 2 on the right)"), smallFont()));
  g->addWidget(cbHorizontalLayout);
  g->addLayout(indented(regions));
  g->addSpacing(6);
  g->addWidget(addStatic(49, label(QStringLiteral("Include on form:"), smallFont())));
  for (QCheckBox *c : {cbShowFavButton, cbShowSubmit1, cbShowSubmit2})
    g->addLayout(indented(c));
  g->addSpacing(6);
  g->addWidget(cbFillForm);
  g->addWidget(cbLimitPicks);
  stLimitGames = named(label(QStringLiteral("Number of games"), smallFont()), QStringLiteral("stLimitGames"));
  stLimitGames->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  comboLimitGames = named(new QComboBox, QStringLiteral("comboLimitGames"));
  comboLimitGames->setEditable(true);
  // A number typed here is taken as it stands, not completed to the first item it begins.
  comboLimitGames->setCompleter(nullptr);
  // The numbers add up the games round by round: 32, then 32 + 16 = 48, + 8 = 56, + 4 = 60, + 2 =
  // 62 and + 1 = 63. The handler parses a number out of the whole text, so an item has to carry
  // its number in its caption.
  comboLimitGames->addItems(
      {QStringLiteral("32 (first round only)"), QStringLiteral("48 (first and second round)"),
       QStringLiteral("56 (up to Elight Eight)"), QStringLiteral("60 (Final Four)"),
       QStringLiteral("62 (Championship Game)"), QStringLiteral("63 (All games. No limitation)")});
  // Nothing is selected until Initialize puts in the pool's number; otherwise the first item would
  // show as if it had been chosen.
  comboLimitGames->setCurrentIndex(-1);
  comboLimitGames->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  // Matches the unchecked Limit Picks box. From here on cbLimitPicks_Action() and Initialize
  // switch the caption and the list together.
  stLimitGames->setEnabled(false);
  comboLimitGames->setEnabled(false);
  auto *limit = new QHBoxLayout;
  limit->addSpacing(20);
  limit->addWidget(stLimitGames);
  limit->addWidget(comboLimitGames, 1);
  g->addLayout(limit);
  g->addWidget(cbFirstFourTop);
  g->addStretch();
  h->addSpacing(12);
  h->addWidget(box, 1);
  v->addLayout(h, 1);
  return page;
}

QWidget *ccWebEntryForm::buildRulesPage() {
  auto *page = new QWidget;
  auto *v = new QVBoxLayout(page);
  stPanelTitle << named(title(QStringLiteral("Moderate or Advanced Method")),
                        QStringLiteral("stPanelTitle_2"));
  bShowTemplate = named(new QPushButton(QStringLiteral("Edit Template...")), QStringLiteral("bShowTemplate"));
  auto *top = new QHBoxLayout;
  // The help button stands at the far right of the title band.
  top->setContentsMargins(0, 0, 48, 0);
  top->addWidget(stPanelTitle[2]);
  top->addStretch();
  top->addWidget(bShowTemplate);
  v->addLayout(top);
  auto *rules = new QHBoxLayout;
  rules->addWidget(addStatic(37, label(QStringLiteral("Rules:"), smallFont(true))), 0, Qt::AlignTop);
  rules->addWidget(
      addStatic(15, hint(QStringLiteral("Enter any rules or comments you would like to include on "
                                        "the Web Entry Form (TIP: For better formatting, be sure to "
                                        "use HTML tags):"))),
      1);
  v->addLayout(rules);
  efRules = named(new QPlainTextEdit, QStringLiteral("efRules"));
  efRules->setFont(Form::systemFont(12));
  efRules->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  efRules->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  v->addWidget(efRules, 1);
  // The caption is entry 0 and the hint entry 1. bNext_Action() shows or hides both together with
  // the field, depending on the pool's tiebreaker.
  stTie << named(caption(QStringLiteral("Tiebreaker Text:")), QStringLiteral("stTie_0"));
  efTiebreaker = named(new QLineEdit(WebFormState::defaultTieText()), QStringLiteral("efTiebreaker"));
  stTie << named(
      hint(QStringLiteral("This text will show up on the form to help identify what the Tiebreaker "
                          "rules are.")),
      QStringLiteral("stTie_1"));
  QGridLayout *grid = fieldGrid();
  // Replaces the 142 that fieldGrid() set, as the one caption here needs less room.
  grid->setColumnMinimumWidth(0, 116);
  addFieldRow(grid, stTie[0], efTiebreaker, stTie[1]);
  v->addSpacing(6);
  v->addLayout(grid);
  return page;
}

QWidget *ccWebEntryForm::buildAspPage() {
  auto *page = new QWidget;
  auto *v = new QVBoxLayout(page);
  v->addWidget(addStatic(20, title(QStringLiteral("Advanced Method - ASP Script Setup"))));
  v->addWidget(addStatic(
      16, label(QStringLiteral("This ASP Script requires your Web Server to have JMail 4.4 installed. \n") +
                    kOtherScripts +
                    QStringLiteral("\n\nMore information on JMail 4.4 can be found at the following link: "),
                standardFont(), true)));
  st_url = named(new StaticText_URL, QStringLiteral("st_url"));
  v->addLayout(linkRow(addStatic(40, label(QStringLiteral("JMail:"), standardFont(true))), st_url,
                       QStringLiteral("https://www.dimac.net/")));
  efMailServer = named(new QLineEdit, QStringLiteral("efMailServer"));
  efSriptURL = named(new QLineEdit, QStringLiteral("efSriptURL"));
  QGridLayout *grid = fieldGrid();
  addFieldRow(grid, addStatic(42, caption(QStringLiteral("Mail Server:"))), efMailServer,
              addStatic(28, hint(QStringLiteral("(e.g. mail.example.com) This is the mail server of your "
                                                "hosting provider."))));
  addFieldRow(grid, addStatic(43, caption(QStringLiteral("Form Action:"))), efSriptURL,
              addStatic(27, hint(formActionHint(QStringLiteral("SendMail_WebEntry.asp")))));
  v->addSpacing(6);
  v->addLayout(grid);
  v->addStretch();
  return page;
}

QWidget *ccWebEntryForm::buildPhpPage() {
  auto *page = new QWidget;
  auto *v = new QVBoxLayout(page);
  v->addWidget(addStatic(12, title(QStringLiteral("Advanced Method - PHP Script Setup"))));
  v->addWidget(
      addStatic(31, label(QStringLiteral("This PHP Script requires your Web Server to have the mail() "
                                         "function available (PHP 4.0 or higher).\n\n") +
                              kOtherScripts + QStringLiteral("\n\nMore information on PHP can be found at:"),
                          standardFont(), true)));
  StaticText_URL1 = named(new StaticText_URL, QStringLiteral("StaticText_URL1"));
  v->addLayout(linkRow(addStatic(44, label(QStringLiteral("PHP Information:"), standardFont(true))),
                       StaticText_URL1, QStringLiteral("https://www.php.net/")));
  efActionPath = named(new QLineEdit, QStringLiteral("efActionPath"));
  QGridLayout *grid = fieldGrid();
  addFieldRow(grid, addStatic(45, caption(QStringLiteral("Form Action:"))), efActionPath,
              addStatic(34, hint(formActionHint(QStringLiteral("SendMail_WebEntry.php")))));
  v->addSpacing(6);
  v->addLayout(grid);
  v->addStretch();
  return page;
}

QHBoxLayout *ccWebEntryForm::linkRow(QLabel *name, StaticText_URL *link, const QString &address) {
  name->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  // The same width as the caption column of fieldGrid(), so the link begins where the fields below
  // it do.
  name->setMinimumWidth(142);
  // The link keeps its underline and weight in the page's standard font.
  QFont f = standardFont(link->font().bold());
  f.setUnderline(true);
  link->setFont(f);
  link->setText(address);
  auto *row = new QHBoxLayout;
  row->addWidget(name);
  row->addWidget(link);
  row->addStretch();
  return row;
}

// ---------------------------------------------------------------------------------------
// Storing the choices as they change

void ccWebEntryForm::store(const std::function<void(PoolDocument &)> &write) {
  // Showing the stored choices changes nothing: only the manager's edits mark the pool unsaved.
  if (!fc || !wb || m_loading)
    return;
  // `write` runs here and now and is not kept. That is why callers may pass lambdas that capture
  // their local variables by reference.
  write(wb->document());
}

// The connected lambda holds a reference to `setting` for as long as the field lives. Pass only
// settings that outlive the pane, such as those of PoolSettings; a temporary would leave the
// reference dangling. The text is stored at each change, not when the field loses focus.
void ccWebEntryForm::storeText(QLineEdit *field, const TextSetting &setting) {
  connect(field, &QLineEdit::textChanged, this, [this, &setting](const QString &text) {
    store([&](PoolDocument &d) { d.setSetting(setting, text); });
  });
}

// setChecked() emits nothing when the state stays the same, so the signal is then sent by hand and
// the handler runs exactly once either way. Initialize relies on this for cbInclude: even though
// nothing is stored while loading, the handler still locks or unlocks the matching cbRequired box.
void ccWebEntryForm::setCheckedRunning(QCheckBox *box, bool on) {
  // The box's handler stores its state even when the value does not change.
  if (box->isChecked() == on)
    emit box->toggled(on);
  else
    box->setChecked(on);
}

void ccWebEntryForm::connectHandlers() {
  // Both address fields write to one setting, so the last one edited decides what the pool holds.
  // The stored text goes through Strip_All, while the field keeps what was typed.
  for (QLineEdit *f : {simple_email, efEmail})
    connect(f, &QLineEdit::textChanged, this, [this](const QString &text) {
      store([&](PoolDocument &d) { d.setSetting(PoolSettings::kWebEntryEmail, Globals::Strip_All(text)); });
    });
  // Title and redirect each have two fields on different pages that share one setting, as the
  // address does. An edit in one does not change the text in the other until Initialize fills them
  // again.
  storeText(simple_title, PoolSettings::kWebEntryTitle);
  storeText(efTitle, PoolSettings::kWebEntryTitle);
  storeText(efSimpleRedirectURL, PoolSettings::kWebEntryRedirectURL);
  storeText(efRedirect, PoolSettings::kWebEntryRedirectURL);
  storeText(efTiebreaker, PoolSettings::kWebEntryTieText);
  storeText(efMailServer, PoolSettings::kWebEntryMailServer);
  storeText(efSriptURL, PoolSettings::kWebEntryAdvancedASPScriptURL);
  storeText(efActionPath, PoolSettings::kWebEntryPHPActionURL);
  // Each method's rules live under their own key, so the form without a submit button does not
  // overwrite the rules of the forms that have one.
  connect(efRules, &QPlainTextEdit::textChanged, this, [this] {
    // The key is chosen at the time of the change, by the method button and not by the stored
    // method. nextFromMethod() depends on this when it puts another method's rules into the
    // editor.
    const TextSetting &rules =
        rbWebType[3]->isChecked() ? PoolSettings::kWebEntryRulesNoSubmit : PoolSettings::kWebEntryRules;
    store([&](PoolDocument &d) { d.setSetting(rules, efRules->toPlainText()); });
  });
  // A change of choice toggles two buttons, one off and one on. Only the one that goes on stores
  // its position, so the setting is written once.
  for (int i = 0; i < 2; ++i)
    connect(rbScriptType[i], &QRadioButton::toggled, this, [this, i](bool on) {
      if (on)
        store([&](PoolDocument &d) { d.setSetting(PoolSettings::kWebEntryScriptTypeIndex, i); });
    });
  // These buttons only mark the pool unsaved. Their values are stored when Next leaves the page,
  // in nextFromDatabase() and nextFromMethod(), where settings that depend on them are adjusted as
  // well.
  for (QRadioButton *rb : rbDatabase + rbWebType)
    connect(rb, &QRadioButton::toggled, this, [this](bool on) {
      if (on)
        store([](PoolDocument &d) { d.SetSaved(false); });
    });
  // The required handler also runs when cbInclude_Action() clears the box, so leaving a field out
  // stores both of its flags as false.
  for (int n = 0; n <= 6; ++n) {
    connect(cbInclude[n], &QCheckBox::toggled, this, [this, n] { cbInclude_Action(n); });
    connect(cbRequired[n], &QCheckBox::toggled, this, [this, n](bool on) {
      store([&](PoolDocument &d) { d.setSetting(PoolSettings::kWebEntryRequiredField, n, on); });
    });
  }
  // Boxes whose state goes straight into one setting. The handler copies the setting's pointer and
  // does not refer to this array, which is gone when the method returns.
  const std::pair<QCheckBox *, const Setting<bool> *> boxes[] = {
      {cbConfirmEmail, &PoolSettings::kWebEntryConfirmEmail},
      {cbValidateEmail, &PoolSettings::kWebEntryValidateEmail},
      {cbShowSubmit1, &PoolSettings::kWebEntryFormShowSubmitButton1},
      {cbShowSubmit2, &PoolSettings::kWebEntryFormShowSubmitButton2},
      {cbShowFavButton, &PoolSettings::kWebEntryFormShowFavoritesButton},
      {cbHorizontalLayout, &PoolSettings::kWebEntryFormTemplateHorizontal},
      {cbFillForm, &PoolSettings::kWebEntryFormFillToTheResults},
  };
  for (const auto &[box, setting] : boxes)
    connect(box, &QCheckBox::toggled, this, [this, setting = setting](bool on) {
      store([&](PoolDocument &d) { d.setSetting(*setting, on); });
    });
  connect(comboLimitGames, &QComboBox::currentTextChanged, this, [this](const QString &text) {
    // Only a number above 0 is stored. While the text is empty or holds no usable number, for
    // example during typing, the pool keeps its former limit and is only marked unsaved.
    const int games = NumberText::ParseInt(text);
    store([&](PoolDocument &d) {
      if (games > 0)
        d.setSetting(PoolSettings::kWebEntryFormLimitGamesNumber, games);
      else
        d.SetSaved(false);
    });
  });
  connect(cbLimitPicks, &QCheckBox::toggled, this, [this] { cbLimitPicks_Action(); });
  connect(PagePanel1, &QStackedWidget::currentChanged, this, [this](int page) { PagePanel1_Change(page); });
  connect(bNext, &QPushButton::clicked, this, [this] { bNext_Action(); });
  connect(bBack, &QPushButton::clicked, this, [this] { bBack_Action(); });
  // When SetDatabaseSettings() returns false, the choice goes back to not using the database, the
  // same answer nextFromDatabase() gives. Without a pool window the button does nothing.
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
    if (!wb)
      return;
    // The editor opens on the entry form template this pool's form is made from.
    const WebFormState state = currentState();
    const QString name = EntryFormPage(wb->document(), state).templateName();
    // Row 0 is the fallback when no row carries the template's name. The comparison ignores case,
    // and if several rows matched, the last would be taken. The name comes from currentState(), so
    // it follows the choices now in the controls.
    int row = 0;
    for (int r = 0; r < wTemplateEdit::kRows; ++r)
      if (wTemplateEdit::rowKey(r).compare(name, Qt::CaseInsensitive) == 0)
        row = r;
    wTemplateEdit::showEditor(wb->document(), &wb->widget(), row);
  });
  connect(cHelp, &cButton::Action, this, [this] {
    if (!fc)
      return;
    // The help window lives on the stack and is gone when ShowModal() returns, so nothing may keep
    // a pointer to it. Its check box is hidden before it is shown.
    wTips tips(*fc, Bundle::WebFormHelp());
    tips.setWindowTitle(QStringLiteral("Entry Form Help"));
    tips.CheckBox1()->hide();
    tips.ShowModal();
  });
  connect(bCreateFiles, &QPushButton::clicked, this, [this] { GeneratePHPWebEntryFiles(); });
  connect(bCreateASPfiles, &QPushButton::clicked, this, [this] { GenerateASPWebEntryFiles(); });
}

// Runs on a click and, through setCheckedRunning(), while a pool is loaded. Leaving out field 3
// stores its include flag as false, clears its required box, whose own handler then stores false,
// and locks that box. Including the field again unlocks the box but leaves it unchecked.
void ccWebEntryForm::cbInclude_Action(int n) {
  const bool on = cbInclude[n]->isChecked();
  store([&](PoolDocument &d) { d.setSetting(PoolSettings::kWebEntryIncludeField, n, on); });
  // The required boxes of fields 0 and 1 stay locked, so the rest must not run for them.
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
  // Switching the limit on shows the number the pool holds. Switching it off shows 63, and that
  // change of text makes the list's own handler store 63 as well, so a former limit of 48 does not
  // come back when the box is checked again.
  if (on && fc)
    comboLimitGames->setCurrentText(QString::number(PoolSettings::kWebEntryFormLimitGamesNumber.get(*fc)));
  else
    comboLimitGames->setCurrentText(QStringLiteral("63"));
  // The text may already have been the right one, in which case the list's handler did not run;
  // this marks the pool unsaved in that case too.
  store([](PoolDocument &d) { d.SetSaved(false); });
}

// ---------------------------------------------------------------------------------------
// Loading and navigation

void ccWebEntryForm::Initialize(PoolWindow &window) {
  // Fills the wizard from a pool and goes back to the first page. It can run again on the same
  // pane, so controls may still show an earlier run's choices and have to be set even where the
  // pool has only a default. The window and its settings are remembered first, because the
  // handlers and later steps use them.
  PoolPane::Initialize(window);
  wb = &window;
  PoolDocument &doc = window.document();
  fc = doc.fc();
  const WebFormState s = WebFormState::fromPool(doc);
  // From here until the flag is cleared, handlers that run still adjust other controls but store
  // nothing, so loading does not mark the pool unsaved.
  m_loading = true;
  simple_email->setText(s.email);
  simple_title->setText(s.title);
  efTitle->setText(s.title);
  efTiebreaker->setText(PoolSettings::kWebEntryTieText.get(*fc, efTiebreaker->text()));
  efSriptURL->setText(s.aspScriptUrl);
  {
    // The method radio may still show the last run's choice, whose rules key is not this one.
    const QSignalBlocker block(efRules);
    // These are the rules of the forms with a submit button, whatever the method. nextFromMethod()
    // loads the text that belongs to the chosen method, and the rules page can only be reached
    // through it.
    efRules->setPlainText(PoolSettings::kWebEntryRules.get(*fc, WebFormState::submitRules()));
  }
  const QString redirect = PoolSettings::kWebEntryRedirectURL.get(*fc, WebFormState::serviceHome());
  efRedirect->setText(redirect);
  efMailServer->setText(s.mailServer);
  efEmail->setText(s.email);
  efActionPath->setText(s.phpActionPath);
  efSimpleRedirectURL->setText(redirect);
  // The stored number is clamped before it serves as an index: 7 selects option 2 and -1 selects
  // option 0. The method in the next line is held to 0 to 3 in the same way.
  rbDatabase.value(qBound(0, s.database, 2))->setChecked(true);
  rbWebType.value(qBound(0, s.method, 3))->setChecked(true);
  setCheckedRunning(cbShowSubmit2, s.showSubmit2);
  setCheckedRunning(cbShowSubmit1, s.showSubmit1);
  setCheckedRunning(cbShowFavButton, s.showFavorites);
  setCheckedRunning(cbHorizontalLayout, s.horizontal);
  setCheckedRunning(cbFillForm, s.fillForm);
  comboLimitGames->setCurrentText(s.limitGamesText);
  {
    // The signal is blocked because cbLimitPicks_Action() would set the list's text again. The
    // caption and the list are therefore enabled by hand below. A stored 48 is less than 63, so
    // the box is checked and the list enabled; 63 leaves both off.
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
  // The warning is hidden only when the stored year is exactly 2015; a pool without a year shows
  // it.
  stWarning->setVisible(PoolSettings::kPoolTeamsFileYear.get(*fc) != QLatin1String("2015"));
  rbScriptType[s.scriptType == WebFormState::Php ? 1 : 0]->setChecked(true);
  // Include comes before required: its handler clears and locks the required box of a field that
  // is left out, and unlocks it for one that is included. Only then is the stored required flag
  // read, and only for an included field. Where the pool has no value, the control's present state
  // or text serves as the fallback.
  for (int n = 2; n <= 6; ++n) {
    setCheckedRunning(cbInclude[n],
                      PoolSettings::kWebEntryIncludeField.get(*fc, n, cbInclude[n]->isChecked()));
    if (cbInclude[n]->isChecked())
      cbRequired[n]->setChecked(PoolSettings::kWebEntryRequiredField.get(*fc, n, cbRequired[n]->isChecked()));
    efInfo[n]->setText(PoolSettings::kEntryFieldName.get(*fc, n, efInfo[n]->text()));
  }
  cbConfirmEmail->setChecked(s.confirmEmail);
  cbValidateEmail->setChecked(s.validateEmail);
  // Kept in a member because currentState() and Get_Simple_URL() need it later. A pool without
  // First Four games gets the box locked and, through fromPool(), unchecked.
  FirstFourGameFlag = s.firstFourFlag;
  cbFirstFourTop->setEnabled(FirstFourGameFlag);
  cbFirstFourTop->setChecked(s.firstFourTop);
  TiebreakerValue = s.tiebreakerValue;
  // Storing is switched on again only after the last control is filled; an earlier return added
  // above would leave later edits unsaved.
  m_loading = false;
  PagePanel1->setCurrentIndex(0);
  // setCurrentIndex() emits nothing when page 0 is already current, so the buttons are set by a
  // direct call.
  PagePanel1_Change(0);
}

// Sets only the state and the caption of the buttons. What a click on Next does is decided in
// bNext_Action() from the page number, so a change to one of the two methods usually needs a look
// at the other.
void ccWebEntryForm::PagePanel1_Change(int page) {
  // Page 0 has no page before it, and bBack_Action() answers a click there with an error message.
  bBack->setEnabled(page != 0);
  bNext->setEnabled(true);
  const bool create = page == 3 || page == 7 || page == 8 || (page == 6 && rbWebType[1]->isChecked());
  bNext->setText(create ? QStringLiteral("Create") : QStringLiteral("Next"));
}

void ccWebEntryForm::message(const QString &text) {
  KestrovaGlobals::MsgBoxZr(text);
}

void ccWebEntryForm::nextFromDatabase() {
  // Both database options need the manager's key and ID. If either is empty, the settings dialog
  // is opened; when it returns false, the choice falls back to no database and the wizard stays on
  // this page, so that the manager sees the changed choice before going on.
  if (!rbDatabase[0]->isChecked() &&
      (PoolSettings::kDBPoolMgrKey.get(*fc).isEmpty() || PoolSettings::kDBPoolMgrID.get(*fc).isEmpty())) {
    if (!wb->SetDatabaseSettings()) {
      rbDatabase[0]->setChecked(true);
      return;
    }
  }
  // Turns the buttons into the stored number; with neither of the database buttons checked it is
  // 0.
  const int option = rbDatabase[1]->isChecked() ? 1 : rbDatabase[2]->isChecked() ? 2 : 0;
  store([&](PoolDocument &d) { d.setSetting(PoolSettings::kWebEntryDatabaseOption2015, option); });
  // With the database only, Moderate is selected for the manager. Simple and Advanced are open to
  // choice only with option 0, so this leaves Moderate and Just the Form.
  if (option == 1)
    rbWebType[1]->setChecked(true);
  rbWebType[0]->setEnabled(option == 0);
  rbWebType[2]->setEnabled(option == 0);
  // The casts give the braced list a single element type; a mix of radio button and label pointers
  // would not compile. nextFromMethod() sets the same three controls again once the method is
  // known.
  for (QWidget *w : {static_cast<QWidget *>(rbScriptType[0]), static_cast<QWidget *>(rbScriptType[1]),
                     static_cast<QWidget *>(stScriptType)})
    w->setVisible(option != 1);
  PagePanel1->setCurrentIndex(1);
}

void ccWebEntryForm::nextFromMethod() {
  // Simple leads to its own two pages, 2 and 3, and needs no rules or fields. The other three
  // methods share pages 4 to 6, which are prepared for the method below.
  if (rbWebType[0]->isChecked()) {
    PagePanel1->setCurrentIndex(2);
    store([](PoolDocument &d) { d.setSetting(PoolSettings::kWebEntryMethod, 0); });
    return;
  }
  PagePanel1->setCurrentIndex(4);
  const int method = rbWebType[1]->isChecked() ? 1 : rbWebType[3]->isChecked() ? 3 : 2;
  // The method button is already set, so the change of text stores the rules under the same key
  // they were just read from. Rules typed for one method are therefore not carried into the
  // other's setting.
  efRules->setPlainText(method == 3
                            ? PoolSettings::kWebEntryRulesNoSubmit.get(*fc, WebFormState::noSubmitRules())
                            : PoolSettings::kWebEntryRules.get(*fc, WebFormState::submitRules()));
  store([&](PoolDocument &d) { d.setSetting(PoolSettings::kWebEntryMethod, method); });
  // Only Advanced lets the manager choose a script, so the choice of its type is hidden for
  // Moderate and Just the Form.
  for (QWidget *w : {static_cast<QWidget *>(rbScriptType[0]), static_cast<QWidget *>(rbScriptType[1]),
                     static_cast<QWidget *>(stScriptType)})
    w->setVisible(method == 2);
  const QString caption = method == 1   ? QStringLiteral("Moderate Method")
                          : method == 3 ? QStringLiteral("No Script Method")
                                        : QStringLiteral("Advanced Method");
  // The three shared pages carry no method name of their own; their titles are rewritten at each
  // pass, as the manager may have gone back and chosen another method.
  for (QLabel *l : stPanelTitle)
    l->setText(caption);
}

void ccWebEntryForm::bNext_Action() {
  // The steps below use both pointers without a check, so nothing may go on before Initialize has
  // bound a pool.
  if (!fc || !wb)
    return;
  const QString fillIn = QStringLiteral("Email and Title must be filled in before continuing");
  const QString invalid =
      QStringLiteral("Mail Server must be filled in or the URL must be valid before continuing");
  // Checks the current page and moves on only if it passes. A failed check shows a message and
  // returns, which leaves the page and what was typed on it as they are.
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
    // sendToProblem() gives the text to show, or an empty text when the addresses can be used.
    if (const QString problem = MailScripts::sendToProblem(simple_email->text()); !problem.isEmpty())
      return message(problem);
    // The link is made anew at each pass, so a title or address changed after Back is in it. Edits
    // made by hand to the former link are lost.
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
    // The tiebreaker is read from the pool now, as it may have been changed elsewhere since the
    // wizard was loaded. For the values 0 and 3 the tiebreaker text, its caption and its hint are
    // hidden on the next page.
    const int tie = wb->document().pool().tiebreaker;
    for (QWidget *w : {static_cast<QWidget *>(stTie[0]), static_cast<QWidget *>(stTie[1]),
                       static_cast<QWidget *>(efTiebreaker)})
      w->setVisible(tie != 0 && tie != 3);
    if (!cbShowSubmit1->isChecked() && !cbShowSubmit2->isChecked())
      return message(QStringLiteral("At least one submit button must be checked for the form to work"));
    PagePanel1->setCurrentIndex(6);
    break;
  }
  case 6:
    // Moderate and Just the Form have no script to set up, so their files are made here. Simple
    // does not come this way, which leaves Advanced: it goes on to page 7 for ASP or page 8 for
    // PHP.
    if (rbWebType[1]->isChecked() || rbWebType[3]->isChecked())
      Create_Web_Entry_Files();
    else
      PagePanel1->setCurrentIndex(rbScriptType[0]->isChecked() ? 7 : 8);
    break;
  // The two values checked here go into the script: the trimmed mail server, which currentState()
  // trims in the same way, and the site taken from the redirect address.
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
  // Indexed by the current page. From 4 the way back is 1, past the two pages of the Simple
  // method, and both 7 and 8 lead to 6. The -1 for page 0 is not used, because the check below
  // returns first. A page added to the stack needs an entry here.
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
  // Starts from the stored settings and then puts the controls' values over them. Title, redirect,
  // ASP script address and layout direction are not copied from controls below; they come from the
  // pool, so they depend on the handlers having stored each edit.
  if (wb)
    s = WebFormState::fromPool(wb->document());
  // One of the four buttons is always checked, so the last case needs no test of its own.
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
  // Covers fields 0 and 1 too, which fromPool() does not read; their locked boxes always give
  // true.
  for (int n = 0; n <= 6; ++n) {
    s.include[n] = cbInclude[n]->isChecked();
    s.required[n] = cbRequired[n]->isChecked();
  }
  return s;
}

QString ccWebEntryForm::Get_Simple_URL() {
  // Uses the pool's present tiebreaker and the First Four flag remembered by Initialize. An empty
  // link means failure: the manager is told here and the caller gets the empty text.
  const QString link = SharedFormLink::Get_Simple_URL(*fc, simple_title->text(), simple_email->text(),
                                                      wb->document().pool().tiebreaker, FirstFourGameFlag);
  if (link.isEmpty())
    KestrovaGlobals::MsgBoxZr(
        QStringLiteral("Pool Teams file is not correct. Could not find appropriate attribute. "),
        QStringLiteral("You need to re-import an official Pool Teams file wth correct format"));
  return link;
}

// On failure the manager has already been told when this returns false, so callers just stop or go
// on without a message of their own.
bool ccWebEntryForm::writeOrTell(const QString &path, const QString &text) {
  QString error;
  if (EntryFormFiles::writeText(path, text, &error))
    return true;
  message(QStringLiteral("Could not create") + QFileInfo(path).fileName() +
          QStringLiteral(". File may already be open in another application."));
  return false;
}

void ccWebEntryForm::Create_Web_Entry_Files() {
  // The choices are read once, before any dialog opens, so that the script and the form are made
  // from the same values.
  const WebFormState state = currentState();
  QString folder = KestrovaGlobals::DefaultFileDirectory();
  // Advanced writes two files, the script first. Cancelling or failing there does not end the
  // method: the form is still made and offered for saving.
  if (state.method == WebFormState::Advanced) {
    const bool asp = state.scriptType == WebFormState::Asp;
    const QString address = asp ? state.aspScriptUrl : state.phpActionPath;
    const QString path =
        chooseSaveFile(folder, EntryFormFiles::suggestedScriptName(address),
                       asp ? QStringLiteral("ASP File (*.asp)") : QStringLiteral("PHP File (*.php)"));
    if (!path.isEmpty()) {
      // The script mails only to this pool's manager and sends browsers on only within its site.
      const QString site = MailScripts::siteOf(state.redirect);
      // ASPscript() may give no script, in which case nothing is written for it. The PHP text is
      // wrapped in an optional so that both branches have the same type and one test serves for
      // both.
      const auto script = asp ? MailScripts::ASPscript(state.mailServer, state.email, site)
                              : std::optional<QString>(MailScripts::PHPscript(state.email, site));
      if (script && writeOrTell(path, *script))
        folder = QFileInfo(path).absolutePath();
    } else if (!asp) {
      // Sets where the form's dialog begins. After a written script it is the script's folder, so
      // the two files end up together; after a cancelled PHP dialog it is the program's own
      // folder, and after a cancelled ASP dialog the default folder stays.
      folder = QCoreApplication::applicationDirPath();
    }
  }
  // An empty page means that there is no form to save, so neither the dialog nor the folder is
  // opened.
  const QString page = EntryFormPage(wb->document(), state).WebEntryFormContents(EntryFormPage::OwnForm);
  if (page.isEmpty())
    return;
  const QString ext = KestrovaGlobals::WebReportsExtension(*fc);
  const QString path = chooseSaveFile(folder, QStringLiteral("WebEntry_Form") + ext,
                                      QStringLiteral("Web Page (*.htm *.html)"));
  if (path.isEmpty() || !writeOrTell(path, page))
    return;
  // Reached only when the form was written, so the folder that opens does contain it.
  openFolder(QFileInfo(path).absolutePath());
}

void ccWebEntryForm::bCreateSmpleFile_Action() {
  const QString path =
      chooseSaveFile(KestrovaGlobals::DefaultFileDirectory(), QStringLiteral("SimpleLink.htm"),
                     QStringLiteral("Web Page (*.htm *.html)"));
  if (path.isEmpty())
    return;
  // Uses the link as it stands in the field, with any edits made there. The folder opens only
  // after a successful write.
  if (writeOrTell(path, SharedFormLink::linkPage(simple_title->text(), simple_URL->text())))
    openFolder(QFileInfo(path).absolutePath());
}

// The shared generations work on a copy of the choices, so the pool's settings and the
// wizard's fields stay as they were.
void ccWebEntryForm::GeneratePHPWebEntryFiles() {
  // The dialog begins in the pool's web site folder, or in the default folder if the pool has
  // none.
  const QString folder =
      chooseFolder(fc->GetString(PoolSettings::kWebSiteFolder, KestrovaGlobals::DefaultFileDirectory()));
  if (folder.isEmpty())
    return;
  Question q;
  q.message = QStringLiteral("Create Form for First Four?");
  q.actionCaption = QStringLiteral("Yes");
  q.cancelCaption = QStringLiteral("No");
  // Only the Yes button counts as agreement; any other result of the question makes the forms
  // without the First Four. It does not cancel the generation.
  const bool firstFour = Feedback::instance().ask(q) == Feedback::kAction;
  QString error;
  // An empty result means failure, with the reason in `error`. The controls' present values are
  // passed as a separate state, so edits on the pages are used without another step.
  if (EntryFormFiles::writePhpShared(wb->document(), currentState(), folder, firstFour, &error).isEmpty())
    message(QStringLiteral("Could not create the shared forms: ") + error);
  else
    openFolder(folder);
}

void ccWebEntryForm::GenerateASPWebEntryFiles() {
  // Takes the same path as the PHP generation, but asks no question about the First Four, as
  // writeAspShared() takes no such choice.
  const QString folder =
      chooseFolder(fc->GetString(PoolSettings::kWebSiteFolder, KestrovaGlobals::DefaultFileDirectory()));
  if (folder.isEmpty())
    return;
  QString error;
  if (EntryFormFiles::writeAspShared(wb->document(), currentState(), folder, &error).isEmpty())
    message(QStringLiteral("Could not create the shared forms: ") + error);
  else
    openFolder(folder);
}
