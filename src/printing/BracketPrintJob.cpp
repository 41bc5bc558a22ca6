#include "printing/BracketPrintJob.h"

#include "base/Feedback.h"
#include "base/TimeBudget.h"
#include "document/PoolDocument.h"
#include "printing/BracketOutline.h"
#include "printing/BracketSheet.h"

#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPainter>

namespace {

// A painter on the device that draws in points from the printable area's top-left corner.
void usePoints(QPainter &p, const QPagedPaintDevice &device) {
  const double scale = device.logicalDpiX() / 72.0;
  p.scale(scale, device.logicalDpiY() / 72.0);
}

QSizeF printableSize(const QPagedPaintDevice &device) {
  return device.pageLayout().paintRect(QPageLayout::Point).size();
}

// Jobs of this many pages or more show progress with Cancel.
constexpr int kProgressFrom = 20;

} // namespace

BracketPrintJob::BracketPrintJob(PoolDocument &pool) : pool_(pool) {}

bool BracketPrintJob::printBlank(QPagedPaintDevice &device) {
  pages_ = 0;
  QPainter p(&device);
  usePoints(p, device);
  const QPicture outline = BracketOutline::Get_Bracket_Pict(printableSize(device));
  BracketSheet(pool_).composePage(p, outline, nullptr);
  pages_ = 1;
  return true;
}

bool BracketPrintJob::printEntries(QPagedPaintDevice &device, const QList<int> &entryIndexes) {
  pages_ = 0;
  if (pool_.busy())
    return false;
  const BusyGuard busy = pool_.holdBusy();
  QList<int> indexes;
  for (int index : entryIndexes)
    if (index >= 0 && index < pool_.poolEntries().size() && pool_.poolEntries()[index])
      indexes << index;
  if (indexes.isEmpty())
    return true;
  QPainter p(&device);
  usePoints(p, device);
  const QPicture outline = BracketOutline::Get_Bracket_Pict(printableSize(device));
  BracketSheet sheet(pool_);
  const bool showProgress = indexes.size() >= kProgressFrom;
  Feedback &feedback = Feedback::instance();
  ProgressOwner owner(&pool_);
  if (showProgress) {
    feedback.progressBegin(QStringLiteral("Printing brackets..."), int(indexes.size()));
    feedback.progressOfferCancel();
  }
  TimeBudget budget;
  bool cancelled = false;
  for (int i = 0; i < indexes.size() && !cancelled; ++i) {
    if (i > 0)
      device.newPage();
    sheet.composePage(p, outline, pool_.poolEntries()[indexes[i]].get());
    ++pages_;
    // A page takes long enough that the bar can follow every one; the event loop gets its
    // turns on the time budget.
    if (showProgress) {
      feedback.progressSetValue(i + 1);
      cancelled = feedback.progressCancelled();
    }
    budget.tick();
  }
  if (showProgress)
    feedback.progressEnd();
  return !cancelled;
}
