#pragma once

#include <QAbstractNativeEventFilter>
#include <QByteArray>

#include <cstdint>

// The title-bar X of a pool's window reaches the window while a box or dialog is up, as Quit
// does: the toolkit drops the window manager's close of a window that a modal window blocks, and
// a close that comes to nothing leaves the user guessing. While it lives, the application's
// window-system events pass through it.
class TitleBarCloseFilter : public QAbstractNativeEventFilter {
public:
  TitleBarCloseFilter();
  ~TitleBarCloseFilter() override;
  TitleBarCloseFilter(const TitleBarCloseFilter &) = delete;
  TitleBarCloseFilter &operator=(const TitleBarCloseFilter &) = delete;

  bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result) override;

private:
  // The window manager's close is a client message of these two atoms; none off X.
  std::uint32_t protocols_ = 0;
  std::uint32_t deleteWindow_ = 0;
};
