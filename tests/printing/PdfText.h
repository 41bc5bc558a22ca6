#pragma once

#include <QList>
#include <QSizeF>
#include <QString>

// The words of a PDF file with their boxes in points from each page's top-left corner, as
// pdftotext reads them back; and page pictures for a person to look at.
namespace PdfText {

struct Word {
  QString text;
  double xMin = 0, yMin = 0, xMax = 0, yMax = 0;
  double centreX() const { return (xMin + xMax) / 2; }
};
using Page = QList<Word>;

// Every page's words; empty when the file cannot be read (the test then fails on its counts).
QList<Page> read(const QString &pdf);
// Every page's size in points.
QList<QSizeF> pageSizes(const QString &pdf);
// The first word on the page that equals the text; null when there is none.
const Word *find(const Page &page, const QString &text);
// The words of a page joined by blanks.
QString text(const Page &page);
// Renders one page (1-based) to a PNG file next to the test output.
bool renderPng(const QString &pdf, int page, const QString &png);

} // namespace PdfText
