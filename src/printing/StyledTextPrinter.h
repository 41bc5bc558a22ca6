#pragma once

#include <QList>

#include <memory>

class QPaintDevice;
class QPainter;
class QTextDocument;

// Prints a styled text block by block: each DrawBlock draws the whole lines that fit into a
// height and the next one goes on from the first line left over. It works on its own copy of
// the text, so the text area it came from never shows print sizes, whatever happens.
class StyledTextPrinter {
public:
  // `width` is in device units; `device` (may be null) measures the text as it will print.
  StyledTextPrinter(const QTextDocument &source, int width, QPaintDevice *device);
  ~StyledTextPrinter();

  // The copy being printed, for size changes before the first block.
  QTextDocument &document() { return *doc_; }
  // Draws the next lines that fit into `height` at (x, y); with no painter the lines are only
  // used up. A line taller than the block still goes, so printing always moves on.
  void DrawBlock(QPainter *painter, int x, int y, int height);
  bool atEnd() const;

  // Every run's size becomes its whole size times the factor, rounded, in device units.
  static void scaleSizes(QTextDocument &document, double factor);
  // Every run takes this size in device units.
  static void setAllSizes(QTextDocument &document, int size);

private:
  struct Line {
    double top;
    double bottom;
    int block;     // block number in the document
    int lineIndex; // line within the block's layout
  };
  void layOut();

  std::unique_ptr<QTextDocument> doc_;
  int width_;
  QList<Line> lines_;
  int next_ = 0; // first line not yet printed
};
