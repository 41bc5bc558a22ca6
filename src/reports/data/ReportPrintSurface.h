#pragma once

#include <QColor>
#include <QString>

class QPainter;

// What a report table needs of a print job's drawing surface, in device units with the origin
// at the printable area's top-left corner. The GUI draws on a printer; tests record the calls.
class ReportPrintSurface {
public:
  virtual ~ReportPrintSurface() = default;

  virtual int copies() const = 0;
  virtual int firstPage() const = 0;
  virtual int lastPage() const = 0;
  virtual void nextPage() = 0;
  virtual void clearRect(int x, int y, int width, int height) = 0;
  virtual int width() const = 0;
  virtual int height() const = 0;

  virtual void setTextFont(const QString &family) = 0;
  virtual void setTextSize(double size) = 0;
  virtual void setPenSize(int size) = 0;
  virtual void setForeColor(const QColor &color) = 0;
  virtual void setItalic(bool italic) = 0;
  virtual void fillRect(int x, int y, int width, int height) = 0;
  virtual void drawRect(int x, int y, int width, int height) = 0;
  virtual void drawString(const QString &text, int x, int baseline) = 0;
  virtual double stringWidth(const QString &text) const = 0;
  virtual int textHeight() const = 0;
  virtual int textAscent() const = 0;
  // The painter behind the surface, for styled text blocks; none where nothing is painted.
  virtual QPainter *painter() { return nullptr; }
};

// The page setup of a print job, in device units.
struct ReportPageSetup {
  double horizontalResolution = 72; // dots per inch
  int pageWidth = 612;              // the paper's width
  int width = 576;                  // the printable area
  int height = 756;
  int pageLeft = -18; // the paper's left edge relative to the printable area
};
