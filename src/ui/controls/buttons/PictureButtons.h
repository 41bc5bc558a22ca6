#pragma once

#include <QColor>
#include <QImage>
#include <QWidget>

// A push button drawn from three pictures: normal, pressed (laid over the face) and disabled.
class cButton : public QWidget {
  Q_OBJECT
public:
  explicit cButton(QWidget *parent = nullptr) : QWidget(parent) {}
  // The bundle's "+" (add) or "-" (remove) button of lists, sized to its picture.
  static cButton *addRemove(bool add, const char *name, const QString &tip, QWidget *parent);

  QImage PicDisabled;
  QImage PicDown;
  QImage PicUp;
  int pressed() const { return mButton; }

  void Update();
  bool handleMouseDown(int x, int y);
  void handleMouseUp(int x, int y);
  QSize sizeHint() const override { return PicUp.isNull() ? QSize(24, 24) : PicUp.size(); }

signals:
  void Action();

protected:
  void paintEvent(QPaintEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;
  void keyPressEvent(QKeyEvent *event) override;

private:
  int mButton = 0;
};

// A bevelled button filled with a colour; used as a colour swatch.
class SimpleCanvasButton : public QWidget {
  Q_OBJECT
public:
  explicit SimpleCanvasButton(QWidget *parent = nullptr) : QWidget(parent) {}

  QColor backcolor = QColor(0, 0, 0);
  bool buttonPressed = false;

  bool handleMouseDown(int x, int y);
  void handleMouseUp(int x, int y);
  QSize sizeHint() const override { return {40, 20}; }

signals:
  void Action();
  void MouseDown();

protected:
  void paintEvent(QPaintEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;
};
