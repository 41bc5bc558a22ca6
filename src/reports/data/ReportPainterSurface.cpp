/*
 * Draws a report table through a QPainter and measures its texts for the same paged device. The
 * font setters change m_font and hand it to the painter at once, while the color and pen size are
 * only kept until a drawing call uses them. Measuring reads m_font and not the painter's font, so
 * a font change has to go through applyFont for widths to match what is drawn.
 */
#include "reports/data/ReportPainterSurface.h"

#include "printing/PrintFonts.h"

#include <QFontMetricsF>
#include <QPagedPaintDevice>

ReportPainterSurface::ReportPainterSurface(QPainter &painter, QPagedPaintDevice &device, int firstPage,
                                           int lastPage)
    : m_painter(painter), m_device(device), m_first(firstPage), m_last(lastPage),
      m_font(PrintFonts::forPage(QFont())) {
  applyFont();
}

ReportPageSetup ReportPainterSurface::pageSetup() const {
  const int dpi = m_device.logicalDpiX();
  const QPageLayout layout = m_device.pageLayout();
  const QRect paper = layout.fullRectPixels(dpi);
  const QRect printable = layout.paintRectPixels(dpi);
  // The last value is the paper's edge seen from the printable area, so a printable area starting
  // 18 units in gives -18.
  return {double(dpi), paper.width(), printable.width(), printable.height(), paper.left() - printable.left()};
}

void ReportPainterSurface::nextPage() {
  m_device.newPage();
}

void ReportPainterSurface::clearRect(int x, int y, int width, int height) {
  m_painter.fillRect(x, y, width, height, Qt::white);
}

int ReportPainterSurface::width() const {
  return m_device.width();
}

int ReportPainterSurface::height() const {
  return m_device.height();
}

void ReportPainterSurface::setTextFont(const QString &family) {
  m_font.setFamily(family);
  applyFont();
}

// Rounds to the nearest whole pixel, so 12.5 becomes 13, and keeps at least 1 because Qt takes no
// pixel size of 0 or less.
void ReportPainterSurface::setTextSize(double size) {
  // Sizes are in device units here; the device's resolution turns them into pixels one to one.
  m_font.setPixelSize(std::max(1, int(size + 0.5)));
  applyFont();
}

void ReportPainterSurface::setPenSize(int size) {
  m_pen = size;
}

void ReportPainterSurface::setForeColor(const QColor &color) {
  m_color = color;
}

void ReportPainterSurface::setItalic(bool italic) {
  m_font.setItalic(italic);
  applyFont();
}

void ReportPainterSurface::fillRect(int x, int y, int width, int height) {
  m_painter.fillRect(x, y, width, height, m_color);
}

void ReportPainterSurface::drawRect(int x, int y, int width, int height) {
  // The outline's pen and empty brush are undone afterwards, so they don't carry over into later
  // drawing.
  m_painter.save();
  // Qt draws a pen of width 0 one pixel wide, so the outline shows even at the initial size.
  m_painter.setPen(QPen(m_color, std::max(0, m_pen)));
  m_painter.setBrush(Qt::NoBrush);
  m_painter.drawRect(x, y, width, height);
  m_painter.restore();
}

void ReportPainterSurface::drawString(const QString &text, int x, int baseline) {
  m_painter.setPen(m_color);
  m_painter.drawText(QPoint(x, baseline), text);
}

double ReportPainterSurface::stringWidth(const QString &text) const {
  return QFontMetricsF(m_font, &m_device).horizontalAdvance(text);
}

int ReportPainterSurface::textHeight() const {
  return int(QFontMetricsF(m_font, &m_device).height());
}

int ReportPainterSurface::textAscent() const {
  return int(QFontMetricsF(m_font, &m_device).ascent());
}

void ReportPainterSurface::applyFont() {
  m_painter.setFont(m_font);
}
