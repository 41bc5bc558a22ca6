// What a run told is run in the order it happened: a step handed in from inside another (a
// listener's loop that takes more of the run's news) waits behind those still waiting, and
// nothing runs once the steps' owner is gone.
#include "base/InOrder.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <memory>

namespace {

TEST(InOrder, AStepHandedInFromInsideAnotherWaitsBehindThoseStillWaiting) {
  InOrder told;
  QStringList ran;
  told.run({[&] {
              ran << "a";
              told.run({[&] { ran << "d"; }});
              ran << "a ended";
            },
            [&] { ran << "b"; }, [&] { ran << "c"; }});
  told.run({[&] { ran << "e"; }});
  EXPECT_EQ(ran.join(u'|').toStdString(), "a|b|c|d|a ended|e");
}

TEST(InOrder, NoStepRunsOnceTheirOwnerIsGone) {
  struct Owner {
    InOrder told;
    QStringList ran;
  };
  auto owner = std::make_unique<Owner>();
  QStringList seen;
  Owner *const gone = owner.get();
  gone->told.run({[&] {
                    seen << "a";
                    owner.reset();
                  },
                  [gone, &seen] {
                    gone->ran << "b";
                    seen << "b";
                  }});
  EXPECT_EQ(seen.join(u'|').toStdString(), "a");
}

} // namespace
