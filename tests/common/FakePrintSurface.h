#pragma once

#include "reports/data/ReportPrintSurface.h"

#include <QColor>
#include <QString>

// A letter-size page at 72 dpi that draws nothing: every character is `charWidth` units wide,
// a line 12 high. Tests record what they need by overriding the drawing calls.
class FakePrintSurface : public ReportPrintSurface {
public:
  int copyCount = 1, first = 1, last = 1 << 30, w = 576, h = 756;
  double charWidth = 6;
  QColor color;
  bool italic = false;
  int pen = -1;

  int copies() const override { return copyCount; }
  int firstPage() const override { return first; }
  int lastPage() const override { return last; }
  void nextPage() override {}
  void clearRect(int, int, int, int) override {}
  int width() const override { return w; }
  int height() const override { return h; }
  void setTextFont(const QString &) override {}
  void setTextSize(double) override {}
  void setPenSize(int size) override { pen = size; }
  void setForeColor(const QColor &c) override { color = c; }
  void setItalic(bool on) override { italic = on; }
  void fillRect(int, int, int, int) override {}
  void drawRect(int, int, int, int) override {}
  void drawString(const QString &, int, int) override {}
  double stringWidth(const QString &text) const override { return text.size() * charWidth; }
  int textHeight() const override { return 12; }
  int textAscent() const override { return 9; }
};
