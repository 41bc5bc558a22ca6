#pragma once

#include <QList>

class PoolDocument;
class QPagedPaintDevice;

// Prints bracket pages onto an open paged device (a printer or a PDF file), one page each:
// the blank bracket, or the pool's entries by their index. Long jobs yield on a time budget
// with progress and Cancel, under the pool's busy guard.
class BracketPrintJob {
public:
  explicit BracketPrintJob(PoolDocument &pool);

  // One page without picks.
  bool printBlank(QPagedPaintDevice &device);
  // One page per entry index, in the order given; unknown indexes are skipped. False when the
  // pool was busy or the user cancelled (the pages printed so far stay in the job).
  bool printEntries(QPagedPaintDevice &device, const QList<int> &entryIndexes);

  // How many pages the last call drew.
  int pagesPrinted() const { return pages_; }

private:
  PoolDocument &pool_;
  int pages_ = 0;
};
