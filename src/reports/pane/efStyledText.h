#pragma once

#include "reports/engine/ReportsPane.h"
#include "ui/richtext/HTMLField.h"
#include "ui/richtext/StyledText.h"

// A hidden styled text area holding a printed report's header or footer: the report engine
// loads the report's stored styled text into it, and the table or text printer draws it.
class efStyledText : public HTMLField, public ReportStyledField {
public:
  efStyledText();
  explicit efStyledText(QWidget *parent);

  // ---- ReportStyledField ----
  void setStyledXml(const QString &xml) override;
  QString plainText() const override;
  QString firstFont() const override;
  double firstSize() const override;
  QColor firstColor() const override;
  void draw(ReportPrintSurface &surface, int x, int y, int width, int height, double size) const override;

private:
  StyleRun firstRun() const;
};
