#pragma once

#include <QColor>
#include <QString>

class ReportPrintSurface;

// A styled text block printed above (header) or below (footer) a report table.
class ReportStyledText {
public:
  virtual ~ReportStyledText() = default;

  virtual QString plainText() const = 0;
  virtual QString firstFont() const = 0;
  virtual double firstSize() const = 0;
  virtual QColor firstColor() const = 0;
  // Draws the styled text as a block, every run at `size` device units, keeping its fonts,
  // colours and styles.
  virtual void draw(ReportPrintSurface &surface, int x, int y, int width, int height, double size) const = 0;
};
