#pragma once

#include <QList>
#include <QString>

class PoolContext;

// What the QuikPik dialog asked for.
struct QuikPikRequest {
  QList<int> sources; // pool indexes of the source entries, in list order; 0 the results
  int perSource = 0;  // QuikPiks made from each source
  QString name;       // name and e-mail of the QuikPiks of a single source
  QString email;
  QString format = QStringLiteral(" (QPnn)");
  bool randomizeAll = true; // false: draw only the games the source leaves blank
};

// Makes a batch of QuikPiks and appends them to the pool. Long batches stay responsive; a
// cancel through the progress of the Feedback sink ends the current source's QuikPiks and the
// batch goes on with the next source. Every QuikPik made is complete. The pool is busy for
// the run.
class QuikPikBatch {
public:
  QuikPikBatch(PoolContext &pool, quint32 seed);

  // The pool index of the first QuikPik made; -1 when none was (nothing asked for, every
  // source cancelled at once, or the pool is busy with other work).
  int run(const QuikPikRequest &request);
  int made() const { return made_; }

  // The number field's text as a whole count: its leading number, the fraction dropped;
  // nothing usable counts 0.
  static int wholeCount(const QString &text);

private:
  PoolContext &pool_;
  quint32 seed_;
  int made_ = 0;
};
