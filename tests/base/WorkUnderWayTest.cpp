#include "base/WorkUnderWay.h"
#include "base/Feedback.h"
#include "base/InputHold.h"
#include "base/Parallel.h"
#include "base/TimeBudget.h"
#include "base/WhenFree.h"
#include "common/LoopTurns.h"
#include "common/ScriptedFeedback.h"
#include "common/WaitUntil.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <thread>
#include <vector>

namespace {

using LoopTurns::inATurn;

// Runs `handler` in a loop of its own (a dialog's, a wait's) that code running in the program's
// own loop enters.
void inALoopOfItsOwn(const std::function<void()> &handler) {
  QEventLoop program;
  QMetaObject::invokeMethod(
      &program,
      [&] {
        QEventLoop own;
        QMetaObject::invokeMethod(
            &own,
            [&] {
              handler();
              own.quit();
            },
            Qt::QueuedConnection);
        own.exec();
        program.quit();
      },
      Qt::QueuedConnection);
  program.exec();
}

struct Seen {
  QObject *pool = nullptr;
  UnattendedRun *run = nullptr;
};

Seen seenNow() {
  return {WorkUnderWay::current().pool(), WorkUnderWay::current().run()};
}

} // namespace

// Which work the code running now belongs to: the innermost scope's, whoever made it, and in any
// nested turn of the event loop nobody's until a scope names it. A nested turn sets aside the
// whole record, not one part of it.
TEST(WorkUnderWay, ANestedTurnSetsTheWholeRecordAside) {
  ScriptedFeedback user;
  QObject poolA, poolB;
  const struct {
    const char *name;
    std::function<void(const std::function<void()> &)> nest;
  } turns[] = {
      {"a time-budgeted yield", inATurn},
      {"a loop of its own", inALoopOfItsOwn},
  };
  for (const auto &turn : turns) {
    SCOPED_TRACE(turn.name);
    EXPECT_EQ(seenNow().pool, nullptr);
    UnattendedRun run(&poolB);
    {
      const ProgressOwner same(&poolB);
      EXPECT_EQ(seenNow().pool, &poolB);
      EXPECT_EQ(seenNow().run, &run) << "the run's own work on its pool is the run's";
      EXPECT_EQ(&Feedback::instance(), &run);
    }
    Seen inside, named;
    Feedback *answersInside = nullptr;
    turn.nest([&] {
      inside = seenNow();
      answersInside = &Feedback::instance();
      const ProgressOwner other(&poolA);
      named = seenNow();
    });
    EXPECT_EQ(inside.pool, nullptr) << "a handler in the turn took the run's pool";
    EXPECT_EQ(inside.run, nullptr) << "the run answered for a handler in its turn";
    EXPECT_EQ(answersInside, &user);
    EXPECT_EQ(named.pool, &poolA);
    EXPECT_EQ(named.run, nullptr) << "the user's command in the run's turn is answered by the run";
    EXPECT_EQ(seenNow().pool, &poolB) << "the run's record did not come back after the turn";
    EXPECT_EQ(seenNow().run, &run);
  }
  EXPECT_EQ(seenNow().run, nullptr);
}

// Work on a worker thread reports for the work that started it: to the run's lines when the run
// started it, to nobody when the user's command did so in one of the run's turns. It never reaches
// the sink installed, whose boxes are the main thread's, and agrees to nothing.
TEST(WorkUnderWay, WorkersReportForTheWorkThatStartedThem) {
  ScriptedFeedback user;
  QObject pool;
  UnattendedRun run(&pool);
  const auto reportFromWorkers = [](const QString &whose) {
    std::atomic<int> agreed{0};
    Question q;
    q.message = whose + QStringLiteral(" question");
    Parallel::forEach(
        64,
        [&](int i) {
          Feedback::instance().notify(whose + QStringLiteral(" item %1").arg(i % 4));
          if (Feedback::instance().ask(q) != Feedback::kCancel)
            ++agreed;
        },
        4);
    Parallel::Background beside([&] { Feedback::instance().notify(whose + QStringLiteral(" beside")); });
    beside.wait();
    return agreed.load();
  };
  EXPECT_EQ(reportFromWorkers(QStringLiteral("run's")), 0);
  QStringList said = run.said();
  said.sort();
  EXPECT_EQ(said.join(u'|').toStdString(),
            "run's beside|run's item 0|run's item 1|run's item 2|run's item 3|run's question");
  int agreedInTurn = -1;
  inATurn([&] { agreedInTurn = reportFromWorkers(QStringLiteral("command's")); });
  EXPECT_EQ(agreedInTurn, 0);
  EXPECT_EQ(run.said().size(), 6) << "a command's workers in the run's turn reported to the run: "
                                  << run.said().join(u'|').toStdString();
  EXPECT_TRUE(user.notices.isEmpty()) << "a worker reached the sink installed";
  EXPECT_TRUE(user.questions.isEmpty()) << "a worker reached the sink installed";
}

// Workers that report at once, while the run reads its lines, each keep every line whole; so do
// workers that take turns which nothing but time orders.
TEST(WorkUnderWay, WorkersReportingAtOnceKeepEveryLine) {
  const struct {
    const char *name;
    bool takingTurns;
  } cases[] = {
    // ThreadSanitizer names a race between writes that nothing orders, as turns taken by a
    // relaxed flag are. Writes that truly meet break the list under it, which can stop its
    // report: those run under the address checker alone, which sees the break.
    {"taking turns nothing orders", true},
#if !(defined(__SANITIZE_THREAD__) || (defined(__has_feature) && __has_feature(thread_sanitizer)))
    {"at once", false},
#endif
  };
  constexpr int kWorkers = 4;
  constexpr int kLines = 300;
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    QObject pool;
    UnattendedRun run(&pool);
    std::atomic<int> turn{0};
    std::atomic<int> finished{0};
    std::vector<std::unique_ptr<Parallel::Background>> workers;
    for (int worker = 0; worker < kWorkers; ++worker)
      workers.push_back(std::make_unique<Parallel::Background>([&, worker] {
        while (c.takingTurns && turn.load(std::memory_order_relaxed) != worker)
          std::this_thread::yield();
        for (int i = 0; i < kLines; ++i)
          Feedback::instance().notify(QStringLiteral("Worker %1 found line %2.").arg(worker).arg(i));
        turn.store(worker + 1, std::memory_order_relaxed);
        finished.fetch_add(1, std::memory_order_relaxed);
      }));
    // The run reads its lines while they are written, as its status line would.
    qsizetype readMeanwhile = 0;
    while (!c.takingTurns && finished.load(std::memory_order_relaxed) < kWorkers)
      readMeanwhile = std::max(readMeanwhile, run.said().size());
    while (!workers.empty()) {
      workers.back()->wait();
      workers.pop_back();
    }
    const QStringList said = run.said();
    EXPECT_EQ(said.size(), kWorkers * kLines);
    for (int worker = 0; worker < kWorkers; ++worker)
      for (int i = 0; i < kLines; i += kLines - 1)
        EXPECT_TRUE(said.contains(QStringLiteral("Worker %1 found line %2.").arg(worker).arg(i)))
            << worker << ' ' << i;
    EXPECT_LE(readMeanwhile, said.size());
  }
}

// A worker may outlive what its work named: a Background made in a run's scope and left running
// past it, on a pool deleted meanwhile. It still reports, to the run's lines, which it keeps alive
// and nobody reads, agrees to nothing, reaches no sink, and knows the pool and its window gone.
TEST(WorkUnderWay, AWorkerOutlivesItsRunAndItsPool) {
  ScriptedFeedback user;
  auto pool = std::make_unique<QObject>();
  auto run = std::make_unique<UnattendedRun>(pool.get());
  std::promise<void> gone;
  std::atomic<bool> reportedBefore{false};
  QObject *poolBefore = nullptr;
  QObject unset;
  QObject *poolAfter = &unset;
  QObject *windowAfter = &unset;
  std::atomic<int> answer{-1};
  auto job = std::make_unique<Parallel::Background>([&, goneNow = gone.get_future().share()] {
    poolBefore = WorkUnderWay::current().pool();
    Feedback::instance().notify(QStringLiteral("Before the end."));
    reportedBefore = true;
    goneNow.wait();
    Feedback::instance().notify(QStringLiteral("After the end."));
    Question q;
    q.message = QStringLiteral("Replace the pages?");
    answer = Feedback::instance().ask(q);
    poolAfter = WorkUnderWay::current().pool();
    windowAfter = WorkUnderWay::current().window();
  });
  const bool reported = TestWait::until([&] { return reportedBefore.load(); }, "the worker's first line");
  const QStringList said = run->said();
  run.reset();
  pool.reset();
  gone.set_value();
  job->wait();
  EXPECT_TRUE(reported);
  EXPECT_EQ(said, QStringList{QStringLiteral("Before the end.")});
  EXPECT_NE(poolBefore, nullptr);
  EXPECT_EQ(poolAfter, nullptr) << "the worker's record names a deleted pool";
  EXPECT_EQ(windowAfter, nullptr);
  EXPECT_EQ(answer, Feedback::kCancel);
  EXPECT_TRUE(user.notices.isEmpty()) << user.notices.join(u'|').toStdString();
  EXPECT_TRUE(user.questions.isEmpty());
}

// What waits to go on goes on once nothing holds the program, no turn is handed out beneath
// running code and no loop of its own runs; in the order it waited, but past one still blocked;
// never once its owner is gone.
TEST(WhenFree, WhatWaitsGoesOnOnceFreeInTheOrderItWaited) {
  QStringList went;
  auto owner = std::make_unique<QObject>();
  const auto wait = [&](const char *name, std::function<bool()> blocked = {}) {
    WhenFree::call(owner.get(), std::move(blocked), [&went, name] { went << QLatin1String(name); });
  };
  wait("at once");
  EXPECT_EQ(went, QStringList{QStringLiteral("at once")}) << "free, it waited";
  went.clear();
  bool poolBusy = true;
  {
    const InputHold held;
    wait("in a hold");
    EXPECT_FALSE(WhenFree::now());
  }
  inATurn([&] {
    wait("in a turn", [&] { return poolBusy; });
    EXPECT_FALSE(WhenFree::now());
  });
  inALoopOfItsOwn([&] {
    wait("in a loop of its own");
    EXPECT_FALSE(WhenFree::now());
  });
  EXPECT_TRUE(went.isEmpty()) << went.join(u',').toStdString();
  EXPECT_TRUE(TestWait::until([&] { return went.size() == 2; }, "the free ones"));
  EXPECT_EQ(went.join(u','), QStringLiteral("in a hold,in a loop of its own"));
  poolBusy = false;
  EXPECT_TRUE(TestWait::until([&] { return went.size() == 3; }, "the one that was blocked"));
  EXPECT_EQ(went.last(), QStringLiteral("in a turn"));
  {
    const InputHold held;
    wait("for a gone owner");
  }
  owner.reset();
  QTimer::singleShot(200, [] {});
  EXPECT_TRUE(TestWait::until([] { return WhenFree::waiting() == 0; }, "the queue to empty"));
  EXPECT_EQ(went.size(), 3);
}

// The program's own loop is the first: running in it is no loop of its own, and what waited goes
// on there once nothing else holds it.
TEST(WhenFree, TheProgramsOwnLoopIsFree) {
  QObject owner;
  QEventLoop program;
  QStringList went;
  {
    const InputHold held;
    WhenFree::call(&owner, {}, [&] {
      went << QStringLiteral("waited");
      program.quit();
    });
  }
  bool freeInIt = false;
  QMetaObject::invokeMethod(
      &program,
      [&] {
        freeInIt = WhenFree::now();
        if (!freeInIt)
          program.quit();
      },
      Qt::QueuedConnection);
  program.exec();
  EXPECT_TRUE(freeInIt) << "the program's own loop counted as a loop of its own";
  EXPECT_EQ(went, QStringList{QStringLiteral("waited")});
}
