#pragma once

#include "ui/window/WindowMenuWindow.h"

#include <QString>
#include <QStringList>

class PoolDocument;
class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;

// "Template Editor": the pool's own copies of its templates and style sheets, edited as plain
// text, one row of the popup at a time. Every row keeps its working text while the window is
// open; Save writes only the rows whose text changed since the window opened, so an editor
// left open never writes stale copies over what another window saved meanwhile.
class wTemplateEdit : public WindowMenuWindow {
  Q_OBJECT
public:
  static constexpr int kRows = 12;

  // The window's parent is the pool's main window: it goes when the pool's window goes.
  wTemplateEdit(PoolDocument &document, QWidget *mainWindow);

  // A new editor on the given row, shown (several may be open).
  static wTemplateEdit *showEditor(PoolDocument &document, QWidget *mainWindow, int row = 0);

  QPlainTextEdit *efContents() const { return efContents_; }
  QComboBox *pmTemplate() const { return pmTemplate_; }
  QPushButton *bSave() const { return bSave_; }
  QPushButton *bCancel() const { return bCancel_; }
  QPushButton *bRevert() const { return bRevert_; }
  QPushButton *bDefault() const { return bDefault_; }

  // The store key of a row; empty for the separators.
  static QString rowKey(int row);
  const QStringList &workingTexts() const { return template_; }

  void pmTemplate_Change(int row);
  void efContents_TextChange();
  void bRevert_Action();
  void bDefault_Action();
  void bSave_Action();

protected:
  void closeEvent(QCloseEvent *event) override;

private:
  void buildControls();
  void showText(const QString &text);

  PoolDocument &doc_;
  bool showing_ = false; // the area being given a row's text
  QStringList defaultTemplate_;
  QStringList originalTemplate_;
  QStringList reportName_;
  QStringList template_;

  QPlainTextEdit *efContents_ = nullptr;
  QComboBox *pmTemplate_ = nullptr;
  QPushButton *bSave_ = nullptr;
  QPushButton *bCancel_ = nullptr;
  QLabel *StaticText1_ = nullptr;
  QPushButton *bRevert_ = nullptr;
  QPushButton *bDefault_ = nullptr;
};
