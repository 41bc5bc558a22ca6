#pragma once

#include <QColor>
#include <QLabel>
#include <QLineEdit>
#include <QUrl>
#include <QWidget>

#include <functional>

// A single-line field that lets only digits, the decimal point and control keys through
// from the keyboard. Pasted or programmatic text is taken as it is.
class numberTextField : public QLineEdit {
  Q_OBJECT
public:
  explicit numberTextField(QWidget *parent = nullptr) : QLineEdit(parent) {}
  static bool keyAllowed(const QString &key);
  // Widens the field, where its form size is too narrow in its font, to show that many digits.
  void fitDigits(int count);

protected:
  void keyPressEvent(QKeyEvent *event) override;
};

// A label that looks and acts like a hyperlink to its own text.
class StaticText_URL : public QLabel {
  Q_OBJECT
public:
  explicit StaticText_URL(QWidget *parent = nullptr);

  // How addresses are handed to the browser; replaceable for tests.
  static std::function<void(const QUrl &)> &urlOpener();
  // Only web addresses are opened.
  static bool isOpenable(const QUrl &url);
  QColor textColor() const { return m_color; }

  void handleMouseEnter();
  void handleMouseExit();
  bool handleMouseDown(int x, int y);
  void handleMouseUp(int x, int y);

protected:
  void enterEvent(QEnterEvent *event) override;
  void leaveEvent(QEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;

private:
  void setTextColor(const QColor &c);
  QColor m_color;
};

// A filled rounded rectangle with a border.
class cRectangle : public QWidget {
  Q_OBJECT
public:
  explicit cRectangle(QWidget *parent = nullptr) : QWidget(parent) {}
  int arc = 5;
  QColor BackgroundColor = QColor(0, 0, 0);
  QColor BorderColor = QColor(0, 0, 0);

signals:
  void Paint();

protected:
  void paintEvent(QPaintEvent *event) override;
};
