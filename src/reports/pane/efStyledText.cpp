/*
 * Loads a report's styled XML into a text document, answers questions about its text and leading
 * style, and paints it on a print surface. The document is the only state: setStyledXml fills it,
 * and the getters and draw read it afresh at each call, so the text has to be loaded first.
 */
#include "reports/pane/efStyledText.h"

#include "printing/StyledTextPrinter.h"
#include "reports/data/ReportPrintSurface.h"
#include "ui/richtext/StyledTextDocument.h"
#include "ui/richtext/XMLStyledText.h"

#include <QPainter>

#include <cmath>

efStyledText::efStyledText() : HTMLField(nullptr) {}

efStyledText::efStyledText(QWidget *parent) : HTMLField(parent) {
  // Qt shows a child widget along with its parent unless it was hidden explicitly; the parentless
  // constructor needs no such call.
  hide();
}

void efStyledText::setStyledXml(const QString &xml) {
  StyledTextDocument::setStyledText(*document(), XMLStyledText::LoadStyleFromString(xml));
}

QString efStyledText::plainText() const {
  // Line ends are the program's CR, as the styled text keeps them.
  return StyledTextDocument::styledText(*document()).text();
}

StyleRun efStyledText::firstRun() const {
  const StyledText text = StyledTextDocument::styledText(*document());
  if (text.count() > 0)
    return text.run(0);
  // Empty text has no run to read, so the widget's own font supplies family and size, while the
  // colour stays at StyleRun's default.
  StyleRun none;
  none.Font = font().family();
  none.Size = float(font().pointSizeF());
  return none;
}

QString efStyledText::firstFont() const {
  return firstRun().Font;
}

double efStyledText::firstSize() const {
  return firstRun().Size;
}

QColor efStyledText::firstColor() const {
  return firstRun().TextColor;
}

void efStyledText::draw(ReportPrintSurface &surface, int x, int y, int width, int height, double size) const {
  QPainter *painter = surface.painter();
  if (!painter)
    return;
  StyledTextPrinter printer(*document(), width, painter->device());
  // One whole-number size replaces the sizes of all runs before drawing: 11.5 becomes 12, 11.4
  // becomes 11.
  StyledTextPrinter::setAllSizes(printer.document(), int(std::lround(size)));
  printer.DrawBlock(painter, x, y, height);
}
