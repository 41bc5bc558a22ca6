#pragma once

#include <QPointer>
#include <QProgressBar>
#include <QWidget>

class QLabel;
class QPushButton;
class QSpacerItem;

// A progress bar whose value reads back exactly as last set, even outside 0..maximum, so
// callers can advance by "value + 1"; such values show an empty or a full bar.
class ProgressBarControl : public QProgressBar {
  Q_OBJECT
public:
  using QProgressBar::QProgressBar;
  // Maximum 0 shows an indeterminate bar.
  void setMaximum(int maximum);
  int maximum() const { return QProgressBar::maximum(); }
  void setValue(int value);
  int value() const { return value_; }

private:
  void show(int value);
  int value_ = 0;
};

// The small window that long work shows while it runs: a one-line label above a bar. The
// work drives it and closes it; the user may stop cancellable work with its Cancel button or
// the user-cancel key (Escape or Ctrl+.). It has the form's size unless its line needs more
// width, and then grows about its centre so that the line shows whole.
class wProgressBar : public QWidget {
  Q_OBJECT
public:
  static constexpr int kWidth = 352;
  static constexpr int kMargin = 20;
  static constexpr int kRowHeight = 20;

  explicit wProgressBar(bool besideUser = false);
  // Centred horizontally over the window or pane on whose behalf the work runs, and standing on
  // that window, within the screen. Work nobody attends (a scheduled run) shows it `besideUser`:
  // a panel inside its own pool's window (WorkPanels), never a window of its own, so it takes
  // neither the activation, the focus, the front nor a click from the window the user works in.
  explicit wProgressBar(QWidget &parent, bool besideUser = false);

  ProgressBarControl *ProgressBar1() const { return bar_; }
  QLabel *action() const { return action_; }

  void Show();
  // Shows the line and the bar as they are now, the window sized for the line.
  void UpdateNow();
  void Close() {
    closing_ = true;
    close();
  }

  // Offers the Cancel button (the window grows to hold it).
  void setCancellable(bool cancellable);
  bool isCancellable() const { return cancellable_; }
  bool cancelRequested() const { return cancelRequested_; }
  void requestCancel() { cancelRequested_ = true; }
  // The work has acted on the request and goes on with other work.
  void clearCancelRequest() { cancelRequested_ = false; }

protected:
  bool event(QEvent *event) override;
  void keyPressEvent(QKeyEvent *event) override;
  // The work owns the window until it calls Close; the user cannot close it from outside.
  void closeEvent(QCloseEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;

private:
  void build();
  // Where the window first shows.
  void place();
  void makeRoomForCancel(bool cancellable);
  void ProgressBar1_Open() { bar_->setMaximum(0); }

  // The window or pane the work runs for.
  QPointer<QWidget> over_;
  ProgressBarControl *bar_ = nullptr;
  QLabel *action_ = nullptr;
  QPushButton *cancel_ = nullptr;
  QSpacerItem *cancelGap_ = nullptr;
  bool cancelRequested_ = false;
  bool cancellable_ = false;
  bool besideUser_ = false;
  bool closing_ = false;
};

// True for the keys that ask long work to stop.
bool isUserCancelKey(const QKeyEvent &event);
// True for the keys of closing a window and of quitting: while work holds the input they reach
// the close, which refuses and says why, where a key refused with a bell alone would leave the
// user guessing.
bool isCloseOrQuitKey(const QKeyEvent &event);

// Marks a window or panel that shows some work's progress with a way to stop it (an Abort): like
// the progress window's Cancel, its controls take clicks while other work holds the input.
void markStopsWork(QWidget &progress);
// The marked window or panel the widget belongs to; nullptr for none.
QWidget *stopsWorkAround(QWidget *widget);
