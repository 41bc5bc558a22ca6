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

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>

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

// Work on a worker thread reports for the work that started it: the run's, or the user's command
// that started it in one of the run's turns.
TEST(WorkUnderWay, WorkersReportForTheWorkThatStartedThem) {
  ScriptedFeedback user;
  QObject pool;
  UnattendedRun run(&pool);
  const auto seenByWorkers = [] {
    std::atomic<UnattendedRun *> seen{nullptr};
    std::atomic<int> others{0};
    UnattendedRun *const mine = UnattendedRun::current();
    Parallel::forEach(64, [&](int) {
      if (UnattendedRun::current() != mine)
        ++others;
      seen = UnattendedRun::current();
    });
    Parallel::Background beside([&] {
      if (UnattendedRun::current() != mine)
        ++others;
    });
    beside.wait();
    return std::make_pair(seen.load(), others.load());
  };
  const auto [byTheRun, othersOfTheRun] = seenByWorkers();
  EXPECT_EQ(byTheRun, &run);
  EXPECT_EQ(othersOfTheRun, 0);
  std::pair<UnattendedRun *, int> inTurn{&run, -1};
  inATurn([&] { inTurn = seenByWorkers(); });
  EXPECT_EQ(inTurn.first, nullptr) << "a command's workers in the run's turn reported to the run";
  EXPECT_EQ(inTurn.second, 0);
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
