/*
 * Drives SmartSplitterCore against fake windows and items and checks its results to the pixel. A
 * typical test builds a bar from a rectangle, writes fields such as MinLimit, and runs
 * initializeSmartSplitter, which settles the limits and attaches controls lying next to the bar.
 * It then moves the bar by distance, mouse or proportion and reads back positions, frames and
 * visibility. The order matters: limits and offsets written before the set-up count as given by
 * the host, while controls added after it must be attached by hand. Parameterised tables cover
 * snapping and the defaults a control receives when attached.
 */
#include "FakeSplitterItems.h"
#include "TestNames.h"
#include "base/PixelMath.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using Kind = SplitterItemKind;

namespace {

// The worked numbers: a vertical bar 5 thick at 200, limits 100 and 500, offsets 40.
struct LimitedBar {
  // Declared before the bar because members are destroyed in reverse order, so the bar goes first
  // while the window it was built from still exists.
  FakeWindow window;
  FakeItem *item = nullptr;
  std::unique_ptr<SmartSplitterCore> bar;
  explicit LimitedBar(bool stopMin = false, bool stopMax = false) {
    bar = window.addBar(QRect(200, 0, 5, 600), &item);
    // The limits must be in place before initializeSmartSplitter, which fills in those it finds
    // unset. With offsets of 40 the bar rests freely from 140 (100 + 40) to 460 (500 - 40).
    bar->MinLimit = 100;
    bar->MinLimitOffset = 40;
    bar->MaxLimit = 500;
    bar->MaxLimitOffset = 40;
    bar->StopAtMinOffset = stopMin;
    bar->StopAtMaxOffset = stopMax;
    bar->initializeSmartSplitter();
  }
};

struct MoveCase {
  // A position, not a distance: the test subtracts the starting 200. A target of 119 therefore
  // becomes a move of -81.
  int target;
  bool stopMin, stopMax;
  int expected;
  bool atMin, atMax;
};

class SplitterMoveTest : public ::testing::TestWithParam<MoveCase> {};

// Between a limit and its offset the halfway point decides. Near the minimum that is 120: a target
// of 120 goes back to 140, 119 snaps to 100. Near the maximum it is 480: 480 goes back to 460, 481
// snaps to 500. A stop flag removes the snap, so 50 ends at 140 and 600 at 460.
TEST_P(SplitterMoveTest, StopsAndSnapsAtLimits) {
  const MoveCase c = GetParam();
  LimitedBar b(c.stopMin, c.stopMax);
  b.bar->moveDistance(c.target - 200, false);
  EXPECT_EQ(b.bar->position(), c.expected);
  EXPECT_EQ(b.bar->atMinLimit(), c.atMin);
  EXPECT_EQ(b.bar->atMaxLimit(), c.atMax);
}

INSTANTIATE_TEST_SUITE_P(WorkedNumbers, SplitterMoveTest,
                         ::testing::Values(MoveCase{120, false, false, 140, false, false},
                                           MoveCase{121, false, false, 140, false, false},
                                           MoveCase{139, false, false, 140, false, false},
                                           MoveCase{119, false, false, 100, true, false},
                                           MoveCase{50, true, false, 140, false, false},
                                           MoveCase{481, false, false, 500, false, true},
                                           MoveCase{480, false, false, 460, false, false},
                                           MoveCase{600, false, true, 460, false, false},
                                           MoveCase{300, false, false, 300, false, false}),
                         [](const ::testing::TestParamInfo<MoveCase> &i) {
                           // The flags are part of the name because test names must be unique
                           // within the suite and made of letters, digits or underscores. A
                           // negative target would put a minus sign in the name and break that.
                           return "to" + std::to_string(i.param.target) + (i.param.stopMin ? "StopMin" : "") +
                                  (i.param.stopMax ? "StopMax" : "");
                         });

// A snapped position must hold when the window changes size and behave lays out again, although
// 100 lies outside the free range that starts at 140. The later drag from 2 to 52 adds 50 and
// reaches 150, past the offset, which clears atMinLimit.
TEST(SplitterMove, SnapSurvivesRelayoutUntilTheNextRealMove) {
  LimitedBar b;
  b.bar->moveDistance(-101, false); // asks for 99
  ASSERT_EQ(b.bar->position(), 100);
  b.window.windowSize.setWidth(900);
  b.bar->behave();
  EXPECT_EQ(b.bar->position(), 100);
  EXPECT_TRUE(b.bar->atMinLimit());
  ASSERT_TRUE(b.bar->mouseDown(2, 10));
  b.bar->mouseDrag(52, 10);
  EXPECT_EQ(b.bar->position(), 150);
  EXPECT_FALSE(b.bar->atMinLimit());
}

// Moved reports a real change of position, not a request. The drag changes y alone, which means
// nothing to a vertical bar. The move by -5 asks for 95, snaps back to 100 and so changes nothing,
// leaving one signal from the move before it.
TEST(SplitterMove, NoMotionRaisesNoMoved) {
  LimitedBar b;
  QSignalSpy moved(b.bar.get(), &SmartSplitterCore::Moved);
  ASSERT_TRUE(b.bar->mouseDown(2, 10));
  b.bar->mouseDrag(2, 30);
  EXPECT_EQ(moved.count(), 0);
  b.bar->moveDistance(-200, false); // to the snap at 100
  b.bar->moveDistance(-5, false);   // refused entirely
  EXPECT_EQ(moved.count(), 1);
}

// With the minimum above the maximum no position satisfies both, so the maximum wins, whether the
// target is below, between or above the two. The distance is taken from the current position
// because the bar already stands at 300 after the first round.
TEST(SplitterMove, CrossedLimitsEndAtTheMaximum) {
  FakeWindow w;
  auto bar = w.addBar(QRect(200, 0, 5, 600));
  bar->MinLimit = 400;
  bar->MaxLimit = 300;
  bar->initializeSmartSplitter();
  for (int target : {0, 350, 700}) {
    bar->moveDistance(target - bar->position(), false);
    EXPECT_EQ(bar->position(), 300) << target;
  }
}

// 9999 marks a minimum that was not given, so passing it to setMinLimit must not place a limit at
// 9999. The move asks for -300 and stops at 0, and MinLimit reads 0 afterwards.
TEST(SplitterMove, UnsetMinimumReadsAsZero) {
  FakeWindow w;
  auto bar = w.addBar(QRect(200, 0, 5, 600));
  bar->initializeSmartSplitter();
  bar->setMinLimit(9999);
  bar->moveDistance(-500, false);
  EXPECT_EQ(bar->position(), 0);
  EXPECT_EQ(bar->MinLimit, 0);
}

// With DisableLiveDrag the bar itself follows the mouse, but its attached controls are laid out on
// release. The list touches the bar at 200, so the set-up attaches it without an explicit call.
TEST(SplitterMove, DisabledLiveDragLaysOutOnRelease) {
  FakeWindow w;
  FakeItem *left = w.add(QRect(0, 0, 200, 600), Kind::Listbox);
  auto bar = w.addBar(QRect(200, 0, 5, 600));
  bar->DisableLiveDrag = true;
  bar->initializeSmartSplitter();
  QSignalSpy moved(bar.get(), &SmartSplitterCore::Moved);
  ASSERT_TRUE(bar->mouseDown(2, 2));
  // A press and release without motion still reports a Moved of 0 and refreshes the window once,
  // unlike a live drag that goes nowhere.
  bar->mouseUp(2, 2);
  ASSERT_EQ(moved.count(), 1);
  EXPECT_EQ(moved.at(0).at(0).toInt(), 0);
  EXPECT_EQ(w.refreshes, 1);

  ASSERT_TRUE(bar->mouseDown(2, 2));
  bar->mouseDrag(52, 2);
  EXPECT_EQ(bar->position(), 250);
  EXPECT_EQ(left->rect.width(), 200) << "controls wait for the release";
  bar->mouseUp(52, 2);
  EXPECT_EQ(left->rect.width(), 250);
  // The second signal carries the whole distance of the drag, 250 - 200.
  EXPECT_EQ(moved.at(1).at(0).toInt(), 50);
}

// A hidden control keeps its computed width, even a negative one, so it can return at the right
// size. Visibility depends on the minimum a list needs: widths of -5 and 10 stay hidden, 20 shows
// it again.
TEST(SplitterLayout, CollapsedControlComesBackAtItsSize) {
  FakeWindow w;
  FakeItem *list = w.add(QRect(100, 0, 100, 600), Kind::Listbox);
  auto bar = w.addBar(QRect(200, 0, 5, 600));
  bar->initializeSmartSplitter();
  // The minimum lets the bar cover the list completely: the list starts at 100 and the bar is 5
  // thick, so 100 - 5 = 95.
  ASSERT_EQ(bar->MinLimit, 95);
  // Removes the offset of 86 a list brings. With it the halfway point would be 95 + 43 = 138, and
  // the stops at 110 and 120 would both snap back to 95.
  bar->setMinLimitOffset(0);
  bar->moveDistance(-105, false);
  EXPECT_EQ(list->rect.width(), -5);
  EXPECT_FALSE(list->shown);
  bar->moveDistance(15, false); // width 10, below the 20 the list needs
  EXPECT_FALSE(list->shown);
  bar->moveDistance(10, false);
  EXPECT_EQ(list->rect.width(), 20);
  EXPECT_TRUE(list->shown);
}

// With moving and resizing both off, the label stays put and the bar can only hide or show it. One
// pixel of overlap is tolerated, two hide it, and it returns once the bar has moved clear to 193.
TEST(SplitterLayout, FixedControlHidesWhenTheBarCoversIt) {
  FakeWindow w;
  auto bar = w.addBar(QRect(200, 0, 5, 600));
  bar->initializeSmartSplitter();
  FakeItem *label = w.add(QRect(150, 10, 40, 20)); // far edge 190, behind
  bar->attach(label);
  bar->setAttachedControlShouldMove(label, false);
  bar->setAttachedControlShouldResize(label, false);
  // Both limit calls come after attach, because attaching can raise the offset, and a raised
  // offset would hold the bar away from the positions tested here.
  bar->setMinLimit(0);
  bar->setMinLimitOffset(0);
  bar->moveDistance(-11, false); // p 189: overlap 1
  EXPECT_TRUE(label->shown);
  bar->moveDistance(-1, false); // p 188: overlap 2
  EXPECT_FALSE(label->shown);
  bar->moveDistance(5, false);
  EXPECT_TRUE(label->shown);
}

// The parent decides when the child disappears: clipping is allowed, leaving completely is not.
// The group starts 5 past the bar's far edge at 205, one pixel beyond the reach of the automatic
// attach, so the set-up leaves it alone and it stands still at 210..510.
TEST(SplitterLayout, ControlIsHiddenOnlyOnceItLeavesItsParent) {
  FakeWindow w;
  FakeItem *group = w.add(QRect(210, 0, 300, 300), Kind::GroupBox);
  FakeItem *child = w.add(QRect(220, 10, 100, 20), Kind::Listbox);
  child->parent = group;
  auto bar = w.addBar(QRect(200, 0, 5, 600));
  bar->initializeSmartSplitter();
  bar->attach(child); // only the child: it moves with the bar, its parent stays
  bar->setAttachedControlShouldResize(child, false);
  bar->setMaxLimit(700);
  bar->setMaxLimitOffset(0);
  bar->moveDistance(10, false);
  EXPECT_TRUE(child->shown);
  bar->moveDistance(185, false); // child reaches 415..515, parent ends at 510: clipped, not hidden
  EXPECT_TRUE(child->shown);
  bar->moveDistance(95, false); // child at 510..610: no room left inside its parent
  EXPECT_FALSE(child->shown);
  // The child is now at 509..609, and a single pixel inside the group is enough to show it.
  bar->moveDistance(-1, false); // one pixel back inside
  EXPECT_TRUE(child->shown);
}

// Moving a bar that is itself attached must also make that bar lay out its own controls, otherwise
// these would stay behind. Its Moved signal is the evidence that this happened.
TEST(SplitterLayout, NestedBarOfTheSameOrientationIsLaidOutAgain) {
  FakeWindow w;
  FakeItem *innerItem = nullptr;
  auto inner = w.addBar(QRect(400, 0, 5, 600), &innerItem);
  auto outer = w.addBar(QRect(200, 0, 5, 600));
  outer->initializeSmartSplitter();
  // Drops whatever the set-up may have attached, so that the inner bar is the sole record and the
  // result depends on it alone.
  outer->unAttachAllControls();
  outer->attach(innerItem);
  QSignalSpy innerMoved(inner.get(), &SmartSplitterCore::Moved);
  outer->moveDistance(10, false);
  EXPECT_EQ(innerItem->rect.left(), 410);
  EXPECT_EQ(innerMoved.count(), 1) << "behave re-lays the nested bar";
}

// A proportion is turned into a position first and then passes through the same snapping as a
// move. Over the range 100 to 500, a proportion of 0.0 asks for 100 and 0.05 asks for 100 + 0.05 *
// 400 = 120, which is the halfway point and so goes to 140.
TEST(SplitterProportion, EndsOfTheRangeStillSnapAndStop) {
  FakeWindow w;
  FakeItem *a = w.add(QRect(105, 0, 95, 600), Kind::Other);
  FakeItem *b = w.add(QRect(205, 0, 295, 600), Kind::Other);
  auto bar = w.addBar(QRect(200, 0, 5, 600));
  bar->MinLimit = 100;
  bar->MinLimitOffset = 40;
  bar->MaxLimit = 500;
  bar->MaxLimitOffset = 40;
  bar->initializeSmartSplitter();
  ASSERT_EQ(bar->records().size(), 2);
  bar->setAttachedControlShouldMove(b, false);
  bar->setAttachedControlShouldMove(b, false);
  ASSERT_EQ(bar->proportionMin(), 100);
  ASSERT_EQ(bar->proportionMax(), 500);
  bar->setProportion(0.0);
  EXPECT_EQ(bar->position(), 100);
  EXPECT_TRUE(bar->atMinLimit());
  bar->setProportion(0.05);
  EXPECT_EQ(bar->position(), 140);
  Q_UNUSED(a);
  Q_UNUSED(b);
}

// A range from 300 to 300 has no width, and dividing by it would give infinity or NaN. The bar
// reports 0.0 instead, also after it has moved.
TEST(SplitterProportion, EmptyRangeGivesAFiniteProportion) {
  FakeWindow w;
  auto bar = w.addBar(QRect(200, 0, 5, 600));
  bar->initializeSmartSplitter();
  bar->setProportionRange(300, 300);
  bar->moveDistance(10, false);
  EXPECT_EQ(bar->proportion(), 0.0);
}

// setPosition needs at least one attached control and otherwise leaves the bar alone, whereas
// moveDistance works without one, as the limit tests above rely on. warningIfNonAttached returns
// true when nothing is attached.
TEST(SplitterPosition, SetPositionWithoutAttachedControlsIsIgnored) {
  FakeWindow w;
  auto bar = w.addBar(QRect(200, 0, 5, 600));
  bar->initializeSmartSplitter();
  bar->setPosition(300);
  EXPECT_EQ(bar->position(), 200);
  EXPECT_TRUE(bar->warningIfNonAttached(QStringLiteral("x")));
}

// For a bar locked to the right, the reset position is measured from the far side. It opened at
// 200 in a window 800 wide, 600 from the right edge, so at a width of 900 it resets to 300. The
// move by -50 is discarded.
TEST(SplitterPosition, ResetKeepsTheDistanceFromALockedFarSide) {
  FakeWindow w;
  FakeItem *barItem = nullptr;
  w.add(QRect(0, 0, 200, 600), Kind::Listbox);
  auto bar = w.addBar(QRect(200, 0, 5, 600), &barItem);
  barItem->itemTraits.lockRight = true;
  bar->initializeSmartSplitter();
  bar->moveDistance(-50, false);
  w.windowSize.setWidth(900);
  bar->behave();
  bar->resetPosition();
  EXPECT_EQ(bar->position(), 300);
}

// ---- set-up ----

TEST(SplitterSetup, OrientationFromShape) {
  // The longer side gives the orientation, and a square counts as horizontal. SwapOrientation
  // reverses the outcome, so the tall 10x682 bar becomes horizontal.
  struct Case {
    QRect r;
    bool swap, vertical;
  } cases[] = {{QRect(0, 0, 10, 682), false, true},
               {QRect(0, 0, 163, 15), false, false},
               {QRect(0, 0, 20, 20), false, false},
               {QRect(0, 0, 10, 682), true, false}};
  for (const Case &c : cases) {
    FakeWindow w;
    auto bar = w.addBar(c.r);
    bar->SwapOrientation = c.swap;
    bar->initializeSmartSplitter();
    EXPECT_EQ(bar->isVertical(), c.vertical) << c.r.width() << "x" << c.r.height();
  }
}

// Limits settle in two steps. The Open handler already sees the maximum, 800 - 10 = 790, but the
// minimum still has its unset mark 9999 and becomes 0 afterwards. Limits filled in this way do not
// count as given, so both PropSet flags stay false.
TEST(SplitterSetup, LimitsDuringAndAfterOpen) {
  FakeWindow w;
  auto bar = w.addBar(QRect(300, 0, 10, 600));
  int minDuring = 0, maxDuring = 0, opens = 0;
  QObject::connect(bar.get(), &SmartSplitterCore::Open, [&] {
    minDuring = bar->MinLimit;
    maxDuring = bar->MaxLimit;
    ++opens;
    bar->position(); // a call from the Open handler does not start the set-up again
  });
  // The first call that needs the bar runs the set-up by itself. The explicit
  // initializeSmartSplitter after it finds the work done and raises no second Open.
  EXPECT_EQ(bar->position(), 300); // runs the set-up
  bar->initializeSmartSplitter();
  EXPECT_EQ(opens, 1);
  EXPECT_EQ(minDuring, 9999);
  EXPECT_EQ(maxDuring, 790);
  EXPECT_EQ(bar->MinLimit, 0);
  EXPECT_EQ(bar->MaxLimit, 790);
  EXPECT_FALSE(bar->minLimitPropSet());
  EXPECT_FALSE(bar->maxLimitPropSet());

  FakeWindow w2;
  auto given = w2.addBar(QRect(100, 0, 10, 600));
  given->MaxLimit = 300;
  // A negative offset is raised to 0 but still counts as given by the host, so
  // minLimitOffsetPropSet is true.
  given->MinLimitOffset = -5;
  // The set-up turns this flag off. A host that wants warnings has to set it afterwards, or it
  // will see none.
  given->showWarningsDialogs = true;
  given->initializeSmartSplitter();
  EXPECT_EQ(given->MaxLimit, 300);
  EXPECT_TRUE(given->maxLimitPropSet());
  EXPECT_EQ(given->MinLimitOffset, 0);
  EXPECT_TRUE(given->minLimitOffsetPropSet());
  EXPECT_FALSE(given->showWarningsDialogs);
}

// Without a window the set-up gives up and also clears its initializing state. If that state
// stayed on, the later attempt could be taken for a call from within a running set-up.
TEST(SplitterSetup, MissingWindowLetsTheSetUpRunLater) {
  FakeWindow w;
  w.present = false;
  auto bar = w.addBar(QRect(200, 0, 5, 600));
  EXPECT_FALSE(bar->initializeSmartSplitter());
  EXPECT_FALSE(bar->initializing());
  w.present = true;
  EXPECT_TRUE(bar->initializeSmartSplitter());
  EXPECT_TRUE(bar->initialized());
}

// The automatic attach runs after Open, and only if the handler attached nothing. Attaching b
// there leaves a out, although a touches the bar too; with no handler both neighbours are
// attached.
TEST(SplitterSetup, HostAttachingInOpenStopsNearbyAttach) {
  FakeWindow w;
  FakeItem *a = w.add(QRect(0, 0, 200, 600), Kind::Listbox);
  FakeItem *b = w.add(QRect(205, 0, 200, 600), Kind::Listbox);
  auto bar = w.addBar(QRect(200, 0, 5, 600));
  QObject::connect(bar.get(), &SmartSplitterCore::Open, [&] { bar->attach(b); });
  bar->initializeSmartSplitter();
  EXPECT_EQ(bar->records().size(), 1);
  EXPECT_EQ(bar->recordFor(a), nullptr);

  FakeWindow w2;
  w2.add(QRect(0, 0, 200, 600), Kind::Listbox);
  w2.add(QRect(205, 0, 200, 600), Kind::Listbox);
  auto quiet = w2.addBar(QRect(200, 0, 5, 600));
  quiet->initializeSmartSplitter();
  EXPECT_EQ(quiet->records().size(), 2);
}

TEST(SplitterSetup, AutomaticHandleType) {
  // Type 0 lets the bar choose its own handle from its thickness and the window's texture. A
  // texture gives dimples, one large on a 12 thick bar and three small on a 5 thick one. Inside a
  // tab panel the texture is disregarded: the last row expects the same as the first.
  struct Case {
    QSize size;
    bool textured;
    bool inTab;
    bool dimple, large;
    int count;
  } cases[] = {
      {{12, 716}, false, false, false, false, 3}, {{15, 350}, false, false, false, true, 2},
      {{8, 100}, false, false, false, false, 2},  {{12, 716}, true, false, true, true, 1},
      {{5, 100}, true, false, true, false, 3},    {{12, 716}, true, true, false, false, 3},
  };
  for (const Case &c : cases) {
    FakeWindow w;
    w.isTextured = c.textured;
    FakeItem *barItem = nullptr;
    FakeItem *tab = w.add(QRect(0, 0, 800, 800), Kind::TabPanel);
    auto bar = w.addBar(QRect(QPoint(200, 0), c.size), &barItem);
    if (c.inTab)
      barItem->parent = tab;
    bar->setHandleType(0);
    EXPECT_EQ(bar->handleDimple, c.dimple) << c.size.width() << " " << c.textured;
    EXPECT_EQ(bar->handleLarge, c.large) << c.size.width();
    EXPECT_EQ(bar->handleCount, c.count) << c.size.width();
  }
  FakeWindow w;
  auto bar = w.addBar(QRect(200, 0, 5, 600));
  bar->setHandleType(4);
  // After type 4, -1 clears the count while the dimple and large settings remain, so the style is
  // kept although there is nothing to draw.
  bar->setHandleType(-1);
  EXPECT_TRUE(bar->handleDimple);
  EXPECT_TRUE(bar->handleLarge);
  EXPECT_EQ(bar->handleCount, 0);
}

// The message callback has to be installed before the set-up, since the message is shown there or
// in the setDebug call that follows. Both together must give exactly one.
TEST(SplitterSetup, DebugShowsItsMessageOnceAndTurnsOff) {
  FakeWindow w;
  auto bar = w.addBar(QRect(200, 0, 5, 600));
  QStringList shown;
  bar->showMessage = [&](const QString &t) { shown << t; };
  bar->Debug = true;
  bar->initializeSmartSplitter();
  bar->setDebug(false);
  ASSERT_EQ(shown.size(), 1);
  EXPECT_TRUE(shown[0].startsWith(QStringLiteral("SmartSplitter 'bar' enableDebugCanvasCode")));
  EXPECT_FALSE(bar->Debug);
}

TEST(SplitterSetup, TexturedColoursAndDimpleFactor) {
  FakeWindow w;
  w.isTextured = true;
  auto bar = w.addBar(QRect(200, 0, 5, 600));
  bar->initializeSmartSplitter();
  // The tolerance of 0.005 is wider than one step of an 8-bit colour channel, about 0.004, so
  // rounding of the grey cannot fail the test.
  EXPECT_NEAR(bar->colors().dark.valueF(), 0.42, 0.005);
  EXPECT_DOUBLE_EQ(bar->dimplePixelValue()[3][4], 1.0);
  FakeWindow plain;
  auto other = plain.addBar(QRect(200, 0, 5, 600));
  other->initializeSmartSplitter();
  EXPECT_DOUBLE_EQ(other->dimplePixelValue()[3][4], 1.1);
  // A negative entry marks a cell of the dimple table that is left undrawn; the large dimple in
  // the widget tests shows background at this same cell.
  EXPECT_LT(other->dimplePixelValue()[1][1], 0);
}

// ---- attaching ----

struct AttachCase {
  // Names the test and, for splitter rows, also picks the item's shape by its first letter, so
  // rewording such a row can change what it tests.
  const char *what;
  Kind kind;
  SplitterItemTraits traits;
  bool verticalBar;
  bool behind;
  // The offset is expected on the side where the control lies: MinLimitOffset when it is behind
  // the bar, MaxLimitOffset when it is ahead.
  int minSize, offset;
  bool move, resize;
};

class SplitterAttachTest : public ::testing::TestWithParam<AttachCase> {};

// The control lies at 300 or 600 with the bar at 500, well apart, so it is attached by the
// explicit call alone. Kind and traits have to be set before attach, which derives the defaults
// from them.
TEST_P(SplitterAttachTest, DefaultsFromKindSideAndLocks) {
  const AttachCase c = GetParam();
  FakeWindow w;
  w.windowSize = {1000, 1000};
  auto bar = w.addBar(c.verticalBar ? QRect(500, 0, 5, 1000) : QRect(0, 500, 1000, 5));
  bar->initializeSmartSplitter();
  QRect r =
      c.verticalBar ? QRect(c.behind ? 300 : 600, 0, 100, 100) : QRect(0, c.behind ? 300 : 600, 100, 100);
  // Both splitter rows use a vertical bar: a name starting with 'v' gives a 5x100 item parallel to
  // it, another letter a 100x5 item across it.
  if (c.kind == Kind::Splitter)
    r.setSize(c.verticalBar == (c.what[0] == 'v') ? QSize(5, 100) : QSize(100, 5));
  FakeItem *item = w.add(r, c.kind);
  item->itemTraits = c.traits;
  bar->attach(item);
  const auto *rec = bar->recordFor(item);
  ASSERT_NE(rec, nullptr) << c.what;
  EXPECT_EQ(rec->behind, c.behind) << c.what;
  EXPECT_EQ(rec->minSizeVisible, c.minSize) << c.what;
  EXPECT_EQ(rec->shouldMove, c.move) << c.what;
  EXPECT_EQ(rec->shouldResize, c.resize) << c.what;
  EXPECT_EQ(c.behind ? bar->MinLimitOffset : bar->MaxLimitOffset, c.offset) << c.what;
}

SplitterItemTraits locks(bool l, bool r, bool t, bool b) {
  SplitterItemTraits x;
  x.lockLeft = l, x.lockRight = r, x.lockTop = t, x.lockBottom = b;
  return x;
}

// Neighbouring rows show what tips a default. Adding a right lock to a left one makes a control
// ahead resize as well as move. A check box needs 18 beside a vertical bar but 2 beside a
// horizontal one. A parallel bar just moves, while a crossing one also changes length.
INSTANTIATE_TEST_SUITE_P(
    Defaults, SplitterAttachTest,
    ::testing::Values(
        AttachCase{"list behind", Kind::Listbox, {}, true, true, 20, 86, false, true},
        AttachCase{"button ahead", Kind::Other, locks(true, false, true, false), true, false, 2, 30, true,
                   false},
        AttachCase{"check behind horizontal", Kind::CheckBox, {}, false, true, 2, 30, false, false},
        AttachCase{"check behind vertical", Kind::CheckBox, {}, true, true, 18, 60, false, false},
        AttachCase{"locked both sides", Kind::Other, locks(true, true, false, false), true, false, 2, 30,
                   true, true},
        AttachCase{"vertical bar on vertical", Kind::Splitter, {}, true, false, 2, 30, true, false},
        AttachCase{"horizontal bar on vertical", Kind::Splitter, {}, true, false, 2, 30, true, true},
        AttachCase{"text field", Kind::Other, {}, true, true, 2, 30, false, false},
        AttachCase{"tab panel", Kind::TabPanel, {}, true, true, 28, 140, false, true},
        AttachCase{"popup vertical", Kind::PopupMenu, {}, true, false, 18, 40, true, true}),
    [](const ::testing::TestParamInfo<AttachCase> &i) { return testName(i.param.what); });

// A repeated attach is refused with a warning, and a null control is ignored without one, which is
// why one message is expected after three calls.
TEST(SplitterAttach, TwiceLeavesOneRecordAndWarns) {
  FakeWindow w;
  auto bar = w.addBar(QRect(200, 0, 5, 600));
  bar->initializeSmartSplitter();
  QStringList shown;
  bar->showMessage = [&](const QString &t) { shown << t; };
  // Set after initializeSmartSplitter because the set-up switches it off.
  bar->showWarningsDialogs = true;
  FakeItem *list = w.add(QRect(0, 0, 100, 100), Kind::Listbox, QStringLiteral("lb"));
  bar->attach(list);
  bar->attach(list);
  bar->attach(nullptr);
  EXPECT_EQ(bar->records().size(), 1);
  ASSERT_EQ(shown.size(), 1);
  EXPECT_EQ(shown[0], QStringLiteral("The control 'lb' is already attached to smartSplitter 'bar'.   This "
                                     "attach request will be ignored."));
  bar->setAttachedControlShouldMove(w.add(QRect(), Kind::Other, QStringLiteral("x")), true);
  EXPECT_EQ(shown.last(), QStringLiteral("The control 'x' passed to the SmartSplitter 'bar' method "
                                         "'setAttachedControlShouldMove' has not been attached.\n\nControl "
                                         "must be attached BEFORE calling this method."));
}

// Several controls on one side share a single offset, and the largest demand wins: the list asks
// for 86, and the second control's 30 does not lower it. An offset the host gave before the set-up
// stays at 10 even though the list would want more.
TEST(SplitterAttach, OffsetsRiseButNeverFallAndGivenOffsetsStay) {
  FakeWindow w;
  auto bar = w.addBar(QRect(200, 0, 5, 600));
  bar->initializeSmartSplitter();
  bar->attach(w.add(QRect(0, 0, 100, 100), Kind::Listbox));
  bar->attach(w.add(QRect(0, 100, 100, 100), Kind::Other));
  EXPECT_EQ(bar->MinLimitOffset, 86);

  FakeWindow w2;
  auto given = w2.addBar(QRect(200, 0, 5, 600));
  given->MinLimitOffset = 10;
  given->initializeSmartSplitter();
  given->attach(w2.add(QRect(0, 0, 100, 100), Kind::Listbox));
  EXPECT_EQ(given->MinLimitOffset, 10);
}

// Attaching a group box from the Open handler also attaches its children, in the order they were
// added, unless doNotAttachEmbeddedControls is set. Children inherit a wish to resize only if they
// reach close to the group's edge: a gap of 4 still counts, 5 does not.
TEST(SplitterAttach, GroupBoxBringsItsChildren) {
  for (bool noEmbedded : {false, true}) {
    FakeWindow w;
    auto bar = w.addBar(QRect(300, 0, 5, 600));
    FakeItem *group = w.add(QRect(0, 0, 290, 300), Kind::GroupBox);
    FakeItem *near = w.add(QRect(10, 10, 276, 20), Kind::Listbox); // 4 short of the group's edge
    FakeItem *far = w.add(QRect(10, 40, 275, 20), Kind::Listbox);  // 5 short
    near->parent = far->parent = group;
    QObject::connect(bar.get(), &SmartSplitterCore::Open, [&] {
      bar->doNotAttachEmbeddedControls = noEmbedded;
      bar->attach(group);
    });
    bar->initializeSmartSplitter();
    if (noEmbedded) {
      EXPECT_EQ(bar->records().size(), 1);
      continue;
    }
    ASSERT_EQ(bar->records().size(), 3);
    EXPECT_EQ(bar->records()[1].control, near);
    EXPECT_TRUE(bar->records()[1].shouldResize);
    EXPECT_FALSE(bar->records()[2].shouldResize);
    EXPECT_FALSE(bar->records()[1].shouldMove);
    // Detaching the group takes its children along, yet minAttachedControl still names the group.
    // unAttachAllControls, in contrast, resets it to null.
    bar->unAttach(group, false);
    EXPECT_TRUE(bar->records().isEmpty());
    EXPECT_EQ(bar->minAttachedControl(), group);
  }
}

// An automatic attach needs a gap of at most 4 pixels, the same parent and the same tab page. The
// bar covers 200..205, so the items ending at 196 and starting at 209 qualify; the others fail on
// exactly one of the three conditions.
TEST(SplitterAttach, NearbyControlsByDistanceParentAndPage) {
  FakeWindow w;
  FakeItem *tab = w.add(QRect(0, 0, 800, 600), Kind::TabPanel);
  FakeItem *barItem = nullptr;
  auto bar = w.addBar(QRect(200, 0, 5, 500), &barItem);
  barItem->parent = tab;
  barItem->tab = 1;
  FakeItem *close = w.add(QRect(96, 0, 100, 100));     // right edge 4 left of the bar
  FakeItem *distant = w.add(QRect(95, 100, 100, 100)); // 5 away
  FakeItem *otherParent = w.add(QRect(96, 200, 100, 100));
  FakeItem *otherPage = w.add(QRect(96, 300, 100, 100));
  FakeItem *ahead = w.add(QRect(209, 0, 100, 100));
  for (FakeItem *i : {close, distant, ahead})
    i->parent = tab, i->tab = 1;
  otherPage->parent = tab;
  otherPage->tab = 2;
  Q_UNUSED(otherParent);
  bar->initializeSmartSplitter();
  ASSERT_EQ(bar->records().size(), 2);
  EXPECT_EQ(bar->records()[0].control, close);
  EXPECT_EQ(bar->records()[1].control, ahead);
  // Running the search again must not duplicate controls that are already attached.
  bar->attachNearbyControls();
  EXPECT_EQ(bar->records().size(), 2);
}

TEST(SplitterAttach, CentringLaysOutAtOnceResizingDoesNot) {
  FakeWindow w;
  auto bar = w.addBar(QRect(200, 0, 10, 600));
  bar->initializeSmartSplitter();
  FakeItem *box = w.add(QRect(300, 0, 100, 100), Kind::Canvas);
  bar->attach(box);
  // Centring and resizing exclude each other, so this clears shouldResize. It also places the box
  // at once: the middle of 210 and 400 is 305, less half the width of 100 gives 255.
  bar->setAttachedControlShouldCenter(box, true);
  EXPECT_FALSE(bar->recordFor(box)->shouldResize);
  // Centred between the bar's far edge (210) and the maximum (the box's far edge 400).
  EXPECT_EQ(box->rect.left(), 255);
  // Remembers how often the frame was set, to show that switching to resizing changes the record
  // without touching the box.
  const int sets = box->frameSets;
  bar->setAttachedControlShouldResize(box, true);
  EXPECT_FALSE(bar->recordFor(box)->shouldCenter);
  EXPECT_EQ(box->frameSets, sets);
}

// A control that was hidden when attached is taken to be hidden on purpose, so layouts leave it
// hidden whatever room it has. Once it is declared normally visible, the next move shows it.
TEST(SplitterAttach, HiddenAtAttachStaysHiddenUntilAllowed) {
  FakeWindow w;
  FakeItem *list = w.add(QRect(0, 0, 200, 600), Kind::Listbox);
  list->shown = false;
  auto bar = w.addBar(QRect(200, 0, 5, 600));
  bar->initializeSmartSplitter();
  bar->moveDistance(10, false);
  EXPECT_FALSE(list->shown);
  bar->setAttachedControlNormallyVisible(list, true);
  bar->moveDistance(10, false);
  EXPECT_TRUE(list->shown);
  bar->unAttachAllControls();
  EXPECT_EQ(bar->minAttachedControl(), nullptr);
  EXPECT_TRUE(bar->warningIfNonAttached(QStringLiteral("setPosition")));
}

} // namespace

namespace {

// An offset can be given as a control, and the bar then stops flush with it: near edge at 120, the
// first control's far edge, and far edge at 650, which puts the bar at 640. The stop flags are
// needed, as a far overshoot would otherwise snap to the limits.
TEST(SplitterLimits, OffsetsFromControlsStopTheBarAtTheirEdges) {
  FakeWindow w;
  FakeItem *list = w.add(QRect(0, 0, 200, 600), Kind::Listbox);
  FakeItem *other = w.add(QRect(210, 0, 590, 600), Kind::Listbox);
  auto bar = w.addBar(QRect(200, 0, 10, 600));
  bar->initializeSmartSplitter();
  FakeItem *leftStop = w.add(QRect(0, 0, 120, 20));
  FakeItem *rightStop = w.add(QRect(650, 0, 50, 20));
  bar->setMinLimitOffset(leftStop);
  bar->setMaxLimitOffset(rightStop);
  bar->StopAtMinOffset = bar->StopAtMaxOffset = true;
  bar->moveDistance(-500, false);
  EXPECT_EQ(bar->position(), 120) << "near edge on the control's far edge";
  bar->moveDistance(1000, false);
  EXPECT_EQ(bar->position() + 10, 650) << "far edge on the control's near edge";
  bar->setMinLimitOffset(-4);
  EXPECT_EQ(bar->MinLimitOffset, 0);
  Q_UNUSED(list);
  Q_UNUSED(other);
}

// The proportion is counted at the bar's far edge: 410 of 800 at opening, 210 of 800 after the
// move. At a width of 1600 that gives -10 + 420 = 410, and the reset returns to the opening
// proportion, -10 + 820 = 810.
TEST(SplitterPosition, ProportionalBarFollowsTheWindowAndResetsToItsProportion) {
  FakeWindow w;
  w.add(QRect(0, 0, 400, 600), Kind::Other);
  auto bar = w.addBar(QRect(400, 0, 10, 600));
  bar->StayProportional = true;
  bar->initializeSmartSplitter();
  bar->setMinLimitOffset(0);
  bar->setMaxLimitOffset(0);
  EXPECT_DOUBLE_EQ(bar->proportionAtOpen(), 410.0 / 800.0);
  bar->moveDistance(-200, false);
  w.windowSize.setWidth(1600);
  bar->behave();
  EXPECT_EQ(bar->position(), PixelMath::toInt(-10 + 1600 * (210.0 / 800.0)));
  bar->resetPosition();
  EXPECT_EQ(bar->position(), PixelMath::toInt(-10 + 1600 * (410.0 / 800.0)));
}

} // namespace
