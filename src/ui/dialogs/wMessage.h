#pragma once

#include "ui/dialogs/ModalDialog.h"

#include <array>

class QCheckBox;
class QLabel;
class QPushButton;
class FileClass;

// The tournament year the program is made for.
inline constexpr const char *kTournamentYear = "2015";

// Warns that the pool's teams are not those of the tournament year, with a "Don't Show Again"
// box that is a setting of the pool. "Close", Escape and the close box hide it, which ends the
// wait of its modal showing.
class wMessage : public ModalDialog {
  Q_OBJECT
public:
  wMessage(QWidget *mainWindow, FileClass &pool);

  FileClass &wb;

  QPushButton *PushButton1() const { return pushButton1_; }
  QCheckBox *cbDontShow() const { return cbDontShow_; }
  QLabel *StaticText1(int element) const { return labels_.at(static_cast<size_t>(element)); }

  // The web entry form command's notice: shown unless the pool's teams are of the tournament
  // year or the pool turned it off. True when the caller must mark the document changed.
  static bool runTeamsNotice(QWidget *mainWindow, FileClass &pool);

protected:
  void resizeEvent(QResizeEvent *event) override;

private:
  QPushButton *pushButton1_ = nullptr;
  QCheckBox *cbDontShow_ = nullptr;
  std::array<QLabel *, 2> labels_{};
};
