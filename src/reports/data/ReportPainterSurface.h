#pragma once

#include "reports/data/ReportPrintSurface.h"

#include <QFont>
#include <QPainter>

class QPagedPaintDevice;

// Prints report tables on a paged device (a printer or a PDF file) through a painter. Several
// copies are left to the device, so the table prints one copy's pages.
class ReportPainterSurface : public ReportPrintSurface {
public:
  // firstPage/lastPage: the pages asked for, 1-based; 0 for all.
  ReportPainterSurface(QPainter &painter, QPagedPaintDevice &device, int firstPage = 0, int lastPage = 0);

  // The page setup of the device, in its own units.
  ReportPageSetup pageSetup() const;

  int copies() const override { return 1; }
  int firstPage() const override { return m_first > 0 ? m_first : 1; }
  int lastPage() const override { return m_last > 0 ? m_last : 1 << 30; }
  void nextPage() override;
  void clearRect(int x, int y, int width, int height) override;
  int width() const override;
  int height() const override;
  void setTextFont(const QString &family) override;
  void setTextSize(double size) override;
  void setPenSize(int size) override;
  void setForeColor(const QColor &color) override;
  void setItalic(bool italic) override;
  void fillRect(int x, int y, int width, int height) override;
  void drawRect(int x, int y, int width, int height) override;
  void drawString(const QString &text, int x, int baseline) override;
  double stringWidth(const QString &text) const override;
  int textHeight() const override;
  int textAscent() const override;

  QPainter *painter() override { return &m_painter; }

private:
  void applyFont();

  QPainter &m_painter;
  QPagedPaintDevice &m_device;
  int m_first;
  int m_last;
  QFont m_font;
  QColor m_color = Qt::black;
  int m_pen = 0;
};
