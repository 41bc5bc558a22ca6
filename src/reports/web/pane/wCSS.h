#pragma once

#include "reports/web/styles/CSSengine.h"
#include "reports/web/styles/cssTheme.h"
#include "ui/dialogs/ModalDialog.h"

#include <QColor>
#include <QString>

#include <functional>
#include <optional>

class PoolDocument;
class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QTableView;
class ReportManager;
class SmartSplitter;
class SmartSplitterLayout;
class StyleDeclarationsModel;
class StyleNameDialog;
class StyleRulesModel;
class cButton;

// "Modify Web Styles": the pool's two style sheets, the report sheet and the bracket sheet,
// edited rule by rule. The sheet shown lives in the model; the other waits as text. Edits
// reach the pool only through Apply or Save, and only the sheets that were edited are written:
// an unedited sheet keeps its stored text (or its absence) exactly.
class wCSS : public ModalDialog {
  Q_OBJECT
public:
  static constexpr int kMainReport = 0;
  static constexpr int kBracket = 1;

  wCSS(PoolDocument &document, ReportManager &rc, QWidget *parent = nullptr);
  ~wCSS() override;

  // The reports pane's "Styles..." button and the "Modify Styles..." command: the editor,
  // modal over the pool's window, at the bounds the pool keeps for it.
  static void ModifyStylesAction(QWidget *window, PoolDocument &document, ReportManager &rc);

  // ---- controls ----
  QTableView *lbStyleNames() const { return lbStyleNames_; }
  QTableView *lbProperties() const { return lbProperties_; }
  QPushButton *bApply() const { return bApply_; }
  QPushButton *bSave() const { return bSave_; }
  QPushButton *bCancel() const { return bCancel_; }
  QPushButton *bReset() const { return bReset_; }
  QPushButton *bPreview() const { return bPreview_; }
  cButton *bAddStyle() const { return bAddStyle_; }
  cButton *bDeleteStyle() const { return bDeleteStyle_; }
  cButton *bAddProp() const { return bAddProp_; }
  cButton *bDeleteProp() const { return bDeleteProp_; }
  QCheckBox *cbColor() const { return cbColor_; }
  QLabel *stComment() const { return stComment_; }
  QComboBox *puThemes() const { return puThemes_; }
  QComboBox *puStyles() const { return puStyles_; }
  SmartSplitter *splitterCSS() const { return splitterCSS_; }
  // The bar's position from the window's left edge, as the pool stores it.
  int splitterPosition() const;

  const CSSengine &model() const { return css_; }
  const QList<cssTheme> &themes() const { return themes_; }
  const QString &cssMain() const { return cssMain_; }
  const QString &cssBracket() const { return cssBracket_; }
  int chosenRule() const;
  int chosenProperty() const;

  // What the window asks of the user; tests answer in their place.
  std::function<std::optional<QColor>(const QColor &start)> pickColor;
  std::function<void(StyleNameDialog &dialog)> askName;
  std::function<void(const QString &page)> showPreview;
  // The previous edition's copy of a sheet; empty when it kept none.
  std::function<QString(const QString &fileName)> convertTemplate;

  // ---- the frame ----
  void puStyles_Change(int row);
  void bApply_Action();
  void bSave_Action();
  void bCancel_Action();

  // ---- rules and declarations ----
  void lbStyleNames_Change();
  void lbProperties_Change();
  void lbProperties_CellTextChange(int row, const QString &text);
  void lbProperties_CellClick(int row, int column);
  void bAddStyle_Action();
  void bDeleteStyle_Action();
  void bAddProp_Action();
  void bDeleteProp_Action();
  void bReset_Action();
  void bPreview_Action();

  // ---- themes ----
  void puThemes_Change(int row);

  // Escape answers Cancel.
  void reject() override;

protected:
  void closeEvent(QCloseEvent *event) override;

private:
  void buildControls();
  QWidget *buildRuleSide();
  QWidget *buildPropertySide();
  void layOut(QWidget *lists);
  void connectControls();
  void fillThemes();

  void LoadStylesForPopup(int row);
  // Loads the shown sheet again from its text (after the themes rewrote it).
  void reloadShownSheet();
  // The model's edits become the shown sheet's text (when it was edited).
  void keepShownSheet();
  void SaveToFile();
  void markEdited();
  QString &sheetText(int sheet) { return sheet == kMainReport ? cssMain_ : cssBracket_; }

  void LoadListbox();
  void LoadStyleProperties(int rule);
  void chooseRule(int row);
  void ChangeTheme(int index);
  void convertOlderSheets();

  PoolDocument &doc_;
  ReportManager &rc_;
  CSSengine css_;
  QList<cssTheme> themes_;
  QString cssMain_;
  QString cssBracket_;
  // A sheet whose text Apply must write; the model holding edits not yet in the shown sheet's
  // text. Kept apart so that a sheet the themes rewrote is stored as they wrote it.
  bool edited_[2] = {false, false};
  bool modelEdited_ = false;
  int shown_ = -1;
  bool CloseMe = false;
  bool filling_ = false; // lists' choices being cleared after an edit

  StyleRulesModel *rules_ = nullptr;
  StyleDeclarationsModel *declarations_ = nullptr;
  QTableView *lbStyleNames_ = nullptr;
  QTableView *lbProperties_ = nullptr;
  QPushButton *bApply_ = nullptr;
  QPushButton *bSave_ = nullptr;
  QPushButton *bCancel_ = nullptr;
  QPushButton *bReset_ = nullptr;
  QPushButton *bPreview_ = nullptr;
  cButton *bAddStyle_ = nullptr;
  cButton *bDeleteStyle_ = nullptr;
  cButton *bAddProp_ = nullptr;
  cButton *bDeleteProp_ = nullptr;
  QCheckBox *cbColor_ = nullptr;
  QLabel *stComment_ = nullptr;
  QComboBox *puThemes_ = nullptr;
  QComboBox *puStyles_ = nullptr;
  QWidget *lists_ = nullptr;
  SmartSplitter *splitterCSS_ = nullptr;
  SmartSplitterLayout *splitLayout_ = nullptr;
};
