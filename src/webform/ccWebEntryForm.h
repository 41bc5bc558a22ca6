#pragma once

#include "document/PoolPane.h"
#include "webform/engine/WebFormState.h"

#include <QList>
#include <functional>

class FileClass;
class PoolDocument;
struct TextSetting;
class cButton;
class StaticText_URL;
class QHBoxLayout;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QStackedWidget;

// The web entry form wizard on page 4 of the main window: nine pages that collect how
// participants hand in brackets over the web, each choice stored in the pool at once, and the
// hand-over to the generators at the end.
class ccWebEntryForm : public PoolPane {
public:
  explicit ccWebEntryForm(QWidget *parent = nullptr);

  void Initialize(PoolWindow &window) override;
  // The wizard's design size; larger only where the platform's fonts need the room.
  QSize sizeHint() const override;

  // The choices as the generators read them, taken from the controls.
  WebFormState currentState() const;
  QString Get_Simple_URL();
  void Create_Web_Entry_Files();
  void GeneratePHPWebEntryFiles();
  void GenerateASPWebEntryFiles();

  // Dialogs and the file browser, replaceable by tests.
  std::function<QString(const QString &folder, const QString &name, const QString &filter)> chooseSaveFile;
  std::function<QString(const QString &folder)> chooseFolder;
  std::function<void(const QString &folder)> openFolder;

  // ---- controls ----
  QStackedWidget *PagePanel1 = nullptr;
  QList<QRadioButton *> rbDatabase, rbWebType, rbScriptType;
  QList<QCheckBox *> cbInclude, cbRequired;
  QList<QLabel *> efInfo, stPanelTitle, stTie;
  QLineEdit *simple_email = nullptr, *simple_title = nullptr, *simple_URL = nullptr,
            *efSimpleRedirectURL = nullptr;
  QLineEdit *efEmail = nullptr, *efTitle = nullptr, *efRedirect = nullptr, *efTiebreaker = nullptr;
  QLineEdit *efMailServer = nullptr, *efSriptURL = nullptr, *efActionPath = nullptr;
  QPlainTextEdit *efRules = nullptr;
  QLabel *stWarning = nullptr, *stScriptType = nullptr, *stLimitGames = nullptr;
  QCheckBox *cbHorizontalLayout = nullptr, *cbLimitPicks = nullptr, *cbShowSubmit1 = nullptr,
            *cbShowSubmit2 = nullptr, *cbShowFavButton = nullptr, *cbFillForm = nullptr,
            *cbFirstFourTop = nullptr, *cbConfirmEmail = nullptr, *cbValidateEmail = nullptr;
  QComboBox *comboLimitGames = nullptr;
  QPushButton *bbSettings = nullptr, *bCopyURL = nullptr, *bOpenLink = nullptr, *bCreateSmpleFile = nullptr,
              *bShowTemplate = nullptr, *bNext = nullptr, *bBack = nullptr, *bCreateASPfiles = nullptr,
              *bCreateFiles = nullptr;
  StaticText_URL *st_url = nullptr, *StaticText_URL1 = nullptr;
  cButton *cHelp = nullptr;

  bool FirstFourGameFlag = false;
  int TiebreakerValue = 0;

  void bNext_Action();
  void bBack_Action();

private:
  QWidget *buildDatabasePage();
  QWidget *buildMethodPage();
  QWidget *buildSimplePage();
  QWidget *buildLinkPage();
  QWidget *buildAddressPage();
  QWidget *buildFieldsPage();
  QWidget *buildRulesPage();
  QWidget *buildAspPage();
  QWidget *buildPhpPage();
  // Names one of the pages' fixed texts by the index the pages number them with.
  static QLabel *addStatic(int index, QLabel *label);
  static QHBoxLayout *linkRow(QLabel *name, StaticText_URL *link, const QString &address);
  void connectHandlers();
  void storeText(QLineEdit *field, const TextSetting &setting);
  void store(const std::function<void(PoolDocument &)> &write);
  void PagePanel1_Change(int page);
  void cbInclude_Action(int n);
  void cbLimitPicks_Action();
  void nextFromDatabase();
  void nextFromMethod();
  void bCreateSmpleFile_Action();
  bool writeOrTell(const QString &path, const QString &text);
  void message(const QString &text);
  void setCheckedRunning(QCheckBox *box, bool on);

  PoolWindow *wb = nullptr;
  bool m_loading = false;
  FileClass *fc = nullptr;
};
