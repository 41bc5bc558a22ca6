#pragma once

#include <QColor>
#include <QImage>
#include <QWidget>

#include <array>
#include <functional>
#include <optional>

class FileClass;
class PicturePreview;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
template <typename T> struct Setting;
class QPushButton;
class SimpleCanvasButton;

// The Appearance page of the pool settings: the pictures of the bracket's slots (chosen one by
// one or by a theme), the window's background, the pick colours and the bracket's switches.
// The pool's values are edited in the settings copy; the slot pictures are the program's
// preferences and are written only when the window is confirmed.
class AppearancePage : public QWidget {
  Q_OBJECT
public:
  static constexpr int kPictures = 10;
  explicit AppearancePage(QWidget *parent = nullptr);

  // Fills the page from the settings copy of the pool and the program's preferences (which
  // may be absent: then the built-in choices show).
  void load(FileClass &store, const FileClass *appPrefs);
  // Writes the pool's appearance keys into the settings copy.
  void save(FileClass &store) const;
  // Writes the chosen slot pictures into the program's preferences; they hold for every pool.
  void savePictures(FileClass &appPrefs) const;

  // The colour picker: the start colour in, the chosen colour out, nothing when cancelled.
  std::function<std::optional<QColor>(const QColor &start)> pickColor;

  // A theme, picture, background state or the bracket check changed since the page loaded.
  bool AppearanceChanged = false;

  // A picture of the canvas's size filled wholly with the colour.
  static QImage updateTheCanvas(const QWidget &canvas, const QColor &color);

  QGroupBox *GroupBox3() const { return groupBox3_; }
  QComboBox *pmThemes() const { return pmThemes_; }
  QComboBox *Popup(int member) const { return popup_.at(static_cast<size_t>(member)); }
  QComboBox *puBackground_State() const { return puBackgroundState_; }
  PicturePreview *cBack() const { return cBack_; }
  PicturePreview *cBkt_pic1() const { return cBktPic_[0]; }
  PicturePreview *cBkt_pic2() const { return cBktPic_[1]; }
  QPushButton *bWin_back_color() const { return bWinBackColor_; }
  QLabel *stBackColor() const { return stBackColor_; }
  QCheckBox *cbHelpTags() const { return cbHelpTags_; }
  QCheckBox *cbVerifyBrackets() const { return cbVerifyBrackets_; }
  QCheckBox *cbGUIvisuals() const { return cbGUIvisuals_; }
  SimpleCanvasButton *cCorPick() const { return cCorPick_; }
  SimpleCanvasButton *cDontCntPick() const { return cDontCntPick_; }

  void pmThemes_Change(int row);
  void Popup_Change(int member);
  void puBackground_State_Change();
  void bWin_back_color_Action();
  void cCorPick_Action();
  void cDontCntPick_Action();

private:
  QGroupBox *buildPictures();
  QWidget *buildSwitches();
  void selectPicture(int member, int row);
  void selectState(int row);
  void pickInto(SimpleCanvasButton &swatch, const Setting<QColor> &setting);

  FileClass *fc = nullptr;
  QGroupBox *groupBox3_ = nullptr;
  QComboBox *pmThemes_ = nullptr;
  std::array<QComboBox *, 2> popup_{};
  QComboBox *puBackgroundState_ = nullptr;
  PicturePreview *cBack_ = nullptr;
  std::array<PicturePreview *, 2> cBktPic_{};
  QPushButton *bWinBackColor_ = nullptr;
  QLabel *stBackColor_ = nullptr;
  QCheckBox *cbHelpTags_ = nullptr;
  QCheckBox *cbVerifyBrackets_ = nullptr;
  QCheckBox *cbGUIvisuals_ = nullptr;
  SimpleCanvasButton *cCorPick_ = nullptr;
  SimpleCanvasButton *cDontCntPick_ = nullptr;
};
