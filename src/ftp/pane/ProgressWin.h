#pragma once

#include <QDialog>

#include <functional>

class ProgressBarControl;
class QLabel;
class QPushButton;

// The sheet that follows the FTP connection's work: the task, its current step, a bar of the
// bytes moved and an Abort button. Hidden when the connection falls idle and reused. For a
// session nobody attends it is a panel inside its main window instead (WorkPanels), which never
// takes the focus from wherever the user is typing nor stands over another window.
class ProgressWin : public QDialog {
  Q_OBJECT
public:
  explicit ProgressWin(QWidget *mainWindow);

  // Asked to stop the running transfer (the main window's abort).
  std::function<void()> onAbort;

  QPushButton *AbortButton() const { return abortButton_; }
  QLabel *TaskField() const { return taskField_; }
  QLabel *ProgressField() const { return progressField_; }
  ProgressBarControl *TransferBar() const { return transferBar_; }
  QLabel *TransferDetails() const { return transferDetails_; }

  // Readies the window for a session that nobody attends, or for the user's own; it takes
  // effect while hidden, so a window on show keeps its kind until it hides.
  void setUnattended(bool unattended);
  // Shows the sheet over its main window.
  void Set();
  void Update(const QString &task, const QString &detail);
  // Bytes moved so far and expected in all; a total below the bytes moved shows a busy bar.
  void Transfer(double transferred, double total, double lastBlock);
  // Hides the sheet and readies it for the next showing.
  void Hide();

  void reject() override { AbortButton_Action(); }

protected:
  bool event(QEvent *event) override;
  void keyPressEvent(QKeyEvent *event) override;

private:
  void AbortButton_Action();
  void showIfHidden();

  QPushButton *abortButton_ = nullptr;
  QLabel *taskField_ = nullptr;
  QLabel *progressField_ = nullptr;
  ProgressBarControl *transferBar_ = nullptr;
  QLabel *transferDetails_ = nullptr;
  bool unattended_ = false;
};
