#pragma once

#include <QObject>

// A dialog that stands over no window (the About box, the Open dialog) may outlive the last pool's
// window, whose close then ends nothing, and the program would run on with no window, where it
// cannot be quit. It ends once the last window of any kind goes, unless one comes up in the turn
// after. Nothing ends once the watch is gone.
class WindowlessEnd : public QObject {
public:
  explicit WindowlessEnd(QObject *parent);
  ~WindowlessEnd() override;

protected:
  bool eventFilter(QObject *watched, QEvent *event) override;
};
