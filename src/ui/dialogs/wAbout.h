#pragma once

#include "ui/dialogs/ModalDialog.h"

#include <array>

class QLabel;
class QPushButton;
class StaticText_URL;
class cRectangle;

// The about box: product name with a drop shadow, copyright, version and a link to the web
// site (the one the Help menu's pages are on). "Close", Escape and the close box leave it.
class wAbout : public ModalDialog {
  Q_OBJECT
public:
  static constexpr const char *kAppName = "Kestrova 2015";

  wAbout();

  cRectangle *cRectangle1() const { return rectangle_; }
  QLabel *stAppName(int member) const { return appName_.at(static_cast<size_t>(member)); }
  QLabel *stCopyright() const { return stCopyright_; }
  QLabel *stVersion() const { return stVersion_; }
  StaticText_URL *stWeb() const { return stWeb_; }
  QLabel *StaticText1(int member) const { return member == 0 ? staticText1_ : nullptr; }
  QPushButton *bClose() const { return bClose_; }

protected:
  // A press while the pointer is over the link opens the web site.
  void mousePressEvent(QMouseEvent *event) override;

private:
  cRectangle *rectangle_ = nullptr;
  std::array<QLabel *, 2> appName_{};
  QLabel *stCopyright_ = nullptr;
  QLabel *stVersion_ = nullptr;
  StaticText_URL *stWeb_ = nullptr;
  QLabel *staticText1_ = nullptr;
  QPushButton *bClose_ = nullptr;
};
