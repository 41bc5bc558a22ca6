#include "printing/StyledTextPrinter.h"

#include "printing/PrintFonts.h"

#include <QAbstractTextDocumentLayout>
#include <QList>
#include <QPainter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>

#include <cmath>
#include <functional>

namespace {

double pointSizeOf(const QTextCharFormat &format, const QFont &fallback) {
  if (format.hasProperty(QTextFormat::FontPixelSize))
    return format.intProperty(QTextFormat::FontPixelSize);
  if (format.hasProperty(QTextFormat::FontPointSize))
    return format.doubleProperty(QTextFormat::FontPointSize);
  return fallback.pointSizeF() > 0 ? fallback.pointSizeF() : fallback.pixelSize();
}

// Gives every fragment the size the rule makes of its current size.
void resize(QTextDocument &document, const std::function<int(double)> &rule) {
  QFont base = document.defaultFont();
  const double baseSize = base.pointSizeF() > 0 ? base.pointSizeF() : base.pixelSize();
  // The fragments are read first and changed after: setting a format can merge a fragment with
  // its neighbour (two runs that come to differ only in what was just made equal), which would
  // leave an iterator over the block pointing at freed text.
  struct Run {
    int from, length;
    QTextCharFormat format;
  };
  QList<Run> runs;
  for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
    for (auto it = block.begin(); !it.atEnd(); ++it)
      runs.append({it.fragment().position(), it.fragment().length(), it.fragment().charFormat()});
  QTextCursor cursor(&document);
  for (Run &run : runs) {
    const int size = rule(pointSizeOf(run.format, base));
    run.format.clearProperty(QTextFormat::FontPointSize);
    run.format.setProperty(QTextFormat::FontPixelSize, std::max(1, size));
    cursor.setPosition(run.from);
    cursor.setPosition(run.from + run.length, QTextCursor::KeepAnchor);
    cursor.setCharFormat(run.format);
  }
  base.setPixelSize(std::max(1, rule(baseSize)));
  document.setDefaultFont(base);
}

} // namespace

StyledTextPrinter::StyledTextPrinter(const QTextDocument &source, int width, QPaintDevice *device)
    : doc_(source.clone()), width_(width) {
  doc_->setDocumentMargin(0);
  if (device)
    doc_->documentLayout()->setPaintDevice(device);
}

StyledTextPrinter::~StyledTextPrinter() = default;

void StyledTextPrinter::scaleSizes(QTextDocument &document, double factor) {
  resize(document, [factor](double size) { return int(std::lround(std::trunc(size) * factor)); });
}

void StyledTextPrinter::setAllSizes(QTextDocument &document, int size) {
  resize(document, [size](double) { return size; });
}

void StyledTextPrinter::layOut() {
  // Whatever fonts the text was given up to now, it is laid out and drawn in the page's.
  PrintFonts::forPage(*doc_);
  doc_->setTextWidth(width_);
  lines_.clear();
  for (QTextBlock block = doc_->begin(); block.isValid(); block = block.next()) {
    const QTextLayout *layout = block.layout();
    const QRectF box = doc_->documentLayout()->blockBoundingRect(block);
    for (int i = 0; layout && i < layout->lineCount(); ++i) {
      const QTextLine line = layout->lineAt(i);
      lines_.append({box.top() + line.y(), box.top() + line.y() + line.height(), block.blockNumber(), i});
    }
  }
}

void StyledTextPrinter::DrawBlock(QPainter *painter, int x, int y, int height) {
  if (lines_.isEmpty() && next_ == 0)
    layOut();
  if (next_ >= lines_.size())
    return;
  const double start = lines_[next_].top;
  const int first = next_;
  int last = next_;
  while (last + 1 < lines_.size() && lines_[last + 1].bottom - start <= height)
    ++last;
  next_ = last + 1;
  if (!painter)
    return;
  // Line by line: a clip would hide the lines of the next block, but they would still be in
  // the job (a PDF keeps clipped text), so the same lines would print twice.
  painter->save();
  painter->translate(x, y - start);
  painter->setPen(Qt::black);
  for (int i = first; i < next_; ++i) {
    const QTextBlock block = doc_->findBlockByNumber(lines_[i].block);
    const QRectF box = doc_->documentLayout()->blockBoundingRect(block);
    block.layout()->lineAt(lines_[i].lineIndex).draw(painter, box.topLeft());
  }
  painter->restore();
}

bool StyledTextPrinter::atEnd() const {
  return !lines_.isEmpty() && next_ >= lines_.size();
}
