#pragma once

#include "ui/controls/buttons/SmallControls.h"

#include <QWidget>

#include <array>

class QLabel;
class QLineEdit;
class QRadioButton;
class FileClass;

// Direct connection or a manual HTTP proxy, with the proxy's address and port.
class ccHTTPSettings : public QWidget {
  Q_OBJECT
public:
  explicit ccHTTPSettings(QWidget *parent = nullptr);

  void Initialize(FileClass &store);
  // False when a required field is missing: the message has been shown, nothing written.
  bool SaveSettings();
  // The connection's keys as SaveSettings stores them, into any store; false, writing nothing,
  // when a required field is missing.
  bool writeSettings(FileClass &store) const;
  void rbConnection_Action(int index);

  QRadioButton *rbConnection(int index) const { return radios_.at(static_cast<size_t>(index)); }
  QLabel *StaticText1(int index) const {
    return index == 0 ? proxyLabel_ : (index == 2 ? portLabel_ : nullptr);
  }
  QLineEdit *fldProxy() const { return fldProxy_; }
  numberTextField *fldPort() const { return fldPort_; }
  int selectedIndex() const { return rb_index; }

private:
  // A proxy connection names its address and port.
  bool complete() const;

  QWidget *cw = nullptr;
  FileClass *fc = nullptr;
  int rb_index = 0;

  std::array<QRadioButton *, 2> radios_{};
  QLabel *proxyLabel_ = nullptr;
  QLabel *portLabel_ = nullptr;
  QLineEdit *fldProxy_ = nullptr;
  numberTextField *fldPort_ = nullptr;
};
