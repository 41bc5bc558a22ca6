#pragma once

#include <QList>
#include <QWidget>

class BracketEditor;
class FileClass;
class QLabel;
class QPlainTextEdit;

// The five further fields of the entry shown ("More Info..."), captioned and sized from the
// pool settings "Entry Field Name 2".."6" and "Entry Field Mult Lines 2".."6". Typing goes
// straight into the entry shown; filling from code writes nothing back.
class BracketInfoPanel : public QWidget {
  Q_OBJECT
public:
  BracketInfoPanel(BracketEditor &editor, QWidget *parent);

  // Captions and heights from the pool settings; keeps the fields' texts. Sizes are design
  // sizes, multiplied by the scale the bracket is drawn at.
  void UpdateAttributes(const FileClass &store, double scale = 1.0);
  // Shows the entry's fields (blank without one); `loading` keeps the fill from writing back.
  void SetInfoFields(const QStringList *info, bool loading);
  void ResetInfoFields();
  QPlainTextEdit *info(int k) const { return fields_.value(k); }
  QLabel *stInfo(int k) const { return labels_.value(k); }
  // The panel's height in design units after the last UpdateAttributes.
  int designHeight() const { return designHeight_; }

protected:
  void paintEvent(QPaintEvent *event) override;

private:
  void info_TextChange(int k);

  BracketEditor &editor_;
  QList<QLabel *> labels_;
  QList<QPlainTextEdit *> fields_;
  bool loading_ = false;
  int designHeight_ = 270;
};
