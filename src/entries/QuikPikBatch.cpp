#include "entries/QuikPikBatch.h"

#include "base/Feedback.h"
#include "base/NumberText.h"
#include "base/TimeBudget.h"
#include "entries/BracketFill.h"
#include "entries/QuikPikGenerator.h"
#include "model/PoolContext.h"

#include <algorithm>
#include <cmath>
#include <memory>

QuikPikBatch::QuikPikBatch(PoolContext &pool, quint32 seed) : pool_(pool), seed_(seed) {}

int QuikPikBatch::wholeCount(const QString &text) {
  const double value = NumberText::Parse(QStringView(text).trimmed());
  // A count past the pool's reach is a typing slip, not a request for billions of brackets.
  if (!(value >= 1))
    return 0;
  return int(std::min(std::floor(value), 1e6));
}

int QuikPikBatch::run(const QuikPikRequest &request) {
  made_ = 0;
  if (pool_.busy > 0 || request.perSource <= 0 || request.sources.isEmpty())
    return -1;
  BusyGuard guard(pool_.busy);
  const BracketFill fill(pool_);
  QuikPikGenerator generator(fill, seed_);
  const int total = int(request.sources.size()) * request.perSource;
  const int step = total < 20 ? 1 : total / 20;
  Feedback &feedback = Feedback::instance();
  feedback.progressBegin(QStringLiteral("Creating %1 QuikPiks...").arg(total), std::min(total, 20));
  feedback.progressOfferCancel();
  // The progress window closes however the run ends.
  const std::unique_ptr<Feedback, void (*)(Feedback *)> progress(&feedback,
                                                                 [](Feedback *f) { f->progressEnd(); });
  EntryArray made;
  TimeBudget budget;
  for (int source : request.sources) {
    // The source list is read before the run; an entry that is gone makes nothing.
    const EntryRef from = pool_.poolEntries.value(source);
    for (int k = 1; k <= request.perSource && from; ++k) {
      // A cancel stops the QuikPiks of the source being made; the next source starts afresh
      // and only a new cancel stops it too.
      if (feedback.progressCancelled()) {
        feedback.progressClearCancel();
        break;
      }
      const EntryRef entry = pool_.newEntry();
      entry->quikPik = true;
      const QString suffix = QuikPikGenerator::suffix(request.format, k, request.perSource);
      const bool single = request.sources.size() == 1;
      entry->name = (single ? request.name : from->name) + suffix;
      entry->email = single ? request.email : from->email;
      entry->info = from->info;
      generator.GenerateQuikPik(*from, request.randomizeAll, *entry);
      made.append(entry);
      ++made_;
      if (made_ % step == 0)
        feedback.progressSetValue(made_ / step);
      budget.tick();
    }
  }
  // The pool takes the batch at once, so its listeners hear of it once.
  return pool_.appendEntries(made);
}
