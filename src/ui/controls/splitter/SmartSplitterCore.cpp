#include "ui/controls/splitter/SmartSplitterCore.h"

#include "base/PixelMath.h"

#include <algorithm>
#include <cstdlib>

namespace {

using Kind = SplitterItemKind;

constexpr int kUnsetMinimum = 9999;

const int kDimpleNormal[5][5] = {{-1, 49, 9, 48, -1},
                                 {48, 2, 22, 29, 56},
                                 {11, 37, 64, 75, 65},
                                 {57, 64, 100, 100, 83},
                                 {-1, 75, 96, 84, -1}};
const int kDimpleDisabled[5][5] = {{-1, 62, 42, 62, -1},
                                   {61, 38, 48, 51, 65},
                                   {44, 57, 71, 76, 72},
                                   {67, 70, 88, 89, 80},
                                   {-1, 77, 87, 81, -1}};

int clampToInt(long long v) {
  return int(std::clamp<long long>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

} // namespace

SmartSplitterCore::SmartSplitterCore(SplitterItem *self, SplitterWindow *window, QObject *parent)
    : QObject(parent), m_self(self), m_window(window) {}

int SmartSplitterCore::windowExtent() const {
  const QSize s = m_window->size();
  return m_isVertical ? s.width() : s.height();
}

int SmartSplitterCore::thickness() const {
  return size(m_self->frame(), m_isVertical);
}

int SmartSplitterCore::barPosition() const {
  return nearEdge(m_self->frame(), m_isVertical);
}

void SmartSplitterCore::setBarPosition(int p) {
  QRect f = m_self->frame();
  if (m_isVertical)
    f.moveLeft(p);
  else
    f.moveTop(p);
  m_self->setFrame(f);
}

bool SmartSplitterCore::onTexturedBackground() const {
  const SplitterItem *parent = m_self->parentItem();
  return m_window && m_window->textured() && !(parent && parent->kind() == Kind::TabPanel);
}

void SmartSplitterCore::warn(const QString &text) {
  if (showWarningsDialogs && showMessage)
    showMessage(text);
}

bool SmartSplitterCore::initializeSmartSplitter() {
  if (m_initialized || m_initializing)
    return true;
  // Without a window nothing can be measured; the set-up stays undone so a later call can run it.
  if (!m_window || !m_window->exists())
    return false;
  m_initializing = true;
  const QRect f = m_self->frame();
  m_isVertical = f.width() < f.height();
  m_maxLimitPropSet = MaxLimit != 0;
  m_minLimitPropSet = MinLimit != 0;
  m_maxLimitOffsetPropSet = MaxLimitOffset != 0;
  m_minLimitOffsetPropSet = MinLimitOffset != 0;
  if (Debug)
    setDebug(true);
  if (SwapOrientation)
    m_isVertical = !m_isVertical;
  m_positionAtOpen = barPosition();
  m_windowSizeAtOpen = windowExtent();
  m_windowSizeLast = m_windowSizeAtOpen;
  showWarningsDialogs = false;
  MaxLimitOffset = std::max(0, MaxLimitOffset);
  MinLimitOffset = std::max(0, MinLimitOffset);
  m_atMaxLimit = m_atMinLimit = doNotAttachEmbeddedControls = false;
  if (!m_minLimitPropSet)
    MinLimit = kUnsetMinimum;
  m_backgroundDark = onTexturedBackground();
  using PixelMath::grey;
  if (m_backgroundDark)
    m_colors = {grey(0.58), grey(0.63), grey(0.50), grey(0.55), grey(0.42), grey(0.50)};
  else
    m_colors = {grey(0.75), grey(0.87), grey(0.62), grey(0.82), grey(0.55), grey(0.70)};
  emit cursorRequested();
  if (!m_maxLimitPropSet)
    MaxLimit = windowExtent() - thickness();
  setHandleType(HandleType);
  const double factor = m_backgroundDark ? 1.0 : 1.1;
  for (int r = 1; r <= 5; ++r) {
    for (int c = 1; c <= 5; ++c) {
      m_dimple[c][r] = factor * kDimpleNormal[r - 1][c - 1] / 100.0;
      m_dimpleDisabled[c][r] = factor * kDimpleDisabled[r - 1][c - 1] / 100.0;
    }
  }
  unAttachAllControls();
  emit Open();
  if (m_records.isEmpty())
    attachNearbyControls();
  assignLimits();
  computeProportion(barPosition(), false);
  m_proportionAtOpen = m_proportionValue;
  m_initialized = true;
  m_initializing = false;
  return true;
}

void SmartSplitterCore::computeProportion(int p, bool clampToRange) {
  const int range = m_proportionMax - m_proportionMin;
  // An empty range has no place to measure; the bar then counts as at its start.
  if (range == 0) {
    m_proportionValue = 0;
    return;
  }
  m_proportionValue = (double(p) - m_proportionMin) / double(range);
  if (clampToRange)
    m_proportionValue = PixelMath::clamp01(m_proportionValue);
}

void SmartSplitterCore::setHandleType(int type) {
  if (!initializeSmartSplitter())
    return;
  switch (type) {
  case 0: {
    const int thick = thickness();
    const int length = size(m_self->frame(), !m_isVertical);
    handleDimple = onTexturedBackground();
    handleLarge = false;
    handleCount = 3;
    if (handleDimple) {
      if (thick >= 6 && length > 20) {
        handleLarge = true;
        handleCount = 1;
      }
    } else if (thick >= 13 && length > 120) {
      handleLarge = true;
      handleCount = 2;
    } else if (thick < 10) {
      handleCount = 2;
    }
    break;
  }
  case 1:
    handleDimple = false, handleLarge = false, handleCount = 3;
    break;
  case 2:
    handleDimple = false, handleLarge = true, handleCount = 2;
    break;
  case 3:
    handleDimple = true, handleLarge = false, handleCount = 3;
    break;
  case 4:
    handleDimple = true, handleLarge = true, handleCount = 1;
    break;
  default:
    handleCount = 0;
    break;
  }
  emit redrawRequested();
}

void SmartSplitterCore::setConceal(bool flag) {
  if (!initializeSmartSplitter())
    return;
  m_conceal = flag;
  emit redrawRequested();
}

void SmartSplitterCore::setDebug(bool flag) {
  Debug = false;
  if (flag && showMessage)
    showMessage(QStringLiteral("SmartSplitter '") + m_self->name() +
                QStringLiteral("' enableDebugCanvasCode is set to False so it cannot connect to "
                               "CanvasSmartSplitterDebugger."));
}

void SmartSplitterCore::close() {
  unAttachAllControls();
  emit CloseMe();
}

// ---- attaching ----

SmartSplitterCore::Record *SmartSplitterCore::findRecord(const SplitterItem *control) {
  if (!control)
    return nullptr;
  for (Record &r : m_records)
    if (r.control == control)
      return &r;
  return nullptr;
}

const SmartSplitterCore::Record *SmartSplitterCore::recordFor(const SplitterItem *control) const {
  return const_cast<SmartSplitterCore *>(this)->findRecord(control);
}

void SmartSplitterCore::attach(SplitterItem *control) {
  if (!initializeSmartSplitter())
    return;
  if (!control || control == m_self || control->kind() == Kind::Line)
    return;
  SplitterItem *parent = control->parentItem();
  bool parentAttached = false;
  for (const Record &r : m_records) {
    if (parent && r.control == parent)
      parentAttached = true;
    if (r.control == control) {
      warn(QStringLiteral("The control '") + control->name() +
           QStringLiteral("' is already attached to smartSplitter '") + m_self->name() +
           QStringLiteral("'.   This attach request will be ignored."));
      return;
    }
  }
  Record rec;
  rec.control = control;
  rec.normallyVisible = control->isShown();
  rec.minSizeVisible = suggestMinSizeControlShouldBeVisible(control);
  const QRect f = control->frame();
  rec.behind = nearEdge(f, m_isVertical) < barPosition();
  const bool suggestion = suggestWhetherControlShouldResize(control);
  if (rec.behind) {
    rec.shouldResize = suggestion;
    if (parentAttached)
      rec.shouldResize =
          std::abs(farEdge(parent->frame(), m_isVertical) - farEdge(f, m_isVertical)) < 5 && suggestion;
  } else if (!parentAttached) {
    rec.shouldMove = true;
    rec.shouldResize = suggestion;
  }
  m_records.append(rec);
  if (rec.behind)
    setMinAttachedControl(control, true);
  else
    setMaxAttachedControl(control, true);

  const int offset = suggestOffsetSizeForControl(control);
  if (rec.behind && !m_minLimitOffsetPropSet)
    MinLimitOffset = std::max(MinLimitOffset, offset);
  if (!rec.behind && !m_maxLimitOffsetPropSet)
    MaxLimitOffset = std::max(MaxLimitOffset, offset);

  if (!doNotAttachEmbeddedControls && controlCommonlyHasEmbeddedControls(control)) {
    for (SplitterItem *child : m_window->items())
      if (child->parentItem() == control)
        attach(child);
  }
}

void SmartSplitterCore::attachNearbyControls() {
  if (!initializeSmartSplitter())
    return;
  const QRect bar = m_self->frame();
  SplitterItem *barParent = m_self->parentItem();
  const bool onPanel =
      barParent && (barParent->kind() == Kind::TabPanel || barParent->kind() == Kind::PagePanel);
  const bool v = m_isVertical;
  // The span along the bar runs across the axis of motion.
  const int s = nearEdge(bar, !v), e = farEdge(bar, !v);
  for (SplitterItem *item : m_window->items()) {
    if (item->parentItem() != barParent)
      continue;
    if (onPanel && item->tabPanelIndex() != m_self->tabPanelIndex())
      continue;
    const QRect f = item->frame();
    const int cs = nearEdge(f, !v), ce = farEdge(f, !v);
    const bool overlaps =
        (s - 5 < cs && cs < e + 5) || (s - 5 < ce && ce < e + 5) || (cs - 5 < s && e < ce + 5);
    const bool touches =
        std::abs(nearEdge(bar, v) - farEdge(f, v)) < 5 || std::abs(farEdge(bar, v) - nearEdge(f, v)) < 5;
    if (overlaps && touches)
      attach(item);
  }
}

bool SmartSplitterCore::controlCommonlyHasEmbeddedControls(const SplitterItem *control) const {
  switch (control->kind()) {
  case Kind::TabPanel:
  case Kind::PagePanel:
  case Kind::GroupBox:
  case Kind::Canvas:
  case Kind::Splitter:
  case Kind::Rectangle:
  case Kind::EditField:
  case Kind::Listbox:
    return true;
  default:
    return false;
  }
}

int SmartSplitterCore::suggestMinSizeControlShouldBeVisible(const SplitterItem *control) const {
  const Kind k = control->kind();
  const bool v = m_isVertical;
  if (k == Kind::Listbox)
    return 20;
  if (v && (k == Kind::CheckBox || k == Kind::RadioButton))
    return 18;
  if (v && k == Kind::EditField)
    return 20;
  if (v && k == Kind::PopupMenu)
    return 18;
  if (k == Kind::GroupBox || k == Kind::PagePanel || k == Kind::TabPanel)
    return 28;
  return 2;
}

int SmartSplitterCore::suggestOffsetSizeForControl(const SplitterItem *control) const {
  const Kind k = control->kind();
  const SplitterItemTraits t = control->traits();
  const bool v = m_isVertical;
  if (k == Kind::TabPanel)
    return 140;
  if (k == Kind::GroupBox || k == Kind::PagePanel)
    return 100;
  if (v && k == Kind::Listbox)
    return 86;
  if (!v && k == Kind::Listbox && t.scrollBarHorizontal)
    return 66;
  if (v && k == Kind::EditField)
    return t.scrollBarVertical ? 80 : 60;
  if (!v && k == Kind::EditField && t.multiLine && t.scrollBarHorizontal)
    return 46;
  if (v && (k == Kind::CheckBox || k == Kind::RadioButton))
    return 60;
  if (v && (k == Kind::PopupMenu || k == Kind::StaticText))
    return 40;
  return 30;
}

bool SmartSplitterCore::suggestWhetherControlShouldResize(const SplitterItem *control) const {
  const Kind k = control->kind();
  const SplitterItemTraits t = control->traits();
  const bool v = m_isVertical;
  if (k == Kind::Splitter) {
    const QRect f = control->frame();
    if ((f.width() < f.height()) == v)
      return false;
  }
  if (v ? (t.lockLeft && t.lockRight) : (t.lockTop && t.lockBottom))
    return true;
  switch (k) {
  case Kind::Separator:
  case Kind::Rectangle:
  case Kind::Placard:
  case Kind::ImageWell:
  case Kind::Canvas:
  case Kind::Splitter:
  case Kind::Listbox:
  case Kind::GroupBox:
  case Kind::PagePanel:
  case Kind::TabPanel:
    return true;
  case Kind::EditField:
    return v || t.multiLine;
  case Kind::StaticText:
    return !v && t.multiLine;
  case Kind::PopupMenu:
    return v;
  default:
    return false;
  }
}

void SmartSplitterCore::warningForControlNotAttached(const SplitterItem *control, const QString &method) {
  if (!control)
    warn(QStringLiteral("The control passed to the SmartSplitter '") + m_self->name() +
         QStringLiteral("' method '") + method +
         QStringLiteral("' is NIL.\n\nDon't go calling this method with nonexistent controls!"));
  else
    warn(QStringLiteral("The control '") + control->name() +
         QStringLiteral("' passed to the SmartSplitter '") + m_self->name() + QStringLiteral("' method '") +
         method +
         QStringLiteral("' has not been attached.\n\nControl must be attached BEFORE calling this method."));
}

bool SmartSplitterCore::warningIfNonAttached(const QString &method) {
  if (!m_records.isEmpty())
    return false;
  warn(QStringLiteral("SmartSplitter '") + m_self->name() + QStringLiteral("' method '") + method +
       QStringLiteral("' WARNING:\n\nAll controls should be attached BEFORE calling this method.   Call will "
                      "be ignored."));
  return true;
}

void SmartSplitterCore::setAttachedControlMinSizeVisible(SplitterItem *control, int size) {
  if (Record *r = findRecord(control))
    r->minSizeVisible = size;
  else
    warningForControlNotAttached(control, QStringLiteral("setAttachedControlMinSizeVisible"));
}

void SmartSplitterCore::setAttachedControlNormallyVisible(SplitterItem *control, bool value) {
  if (Record *r = findRecord(control))
    r->normallyVisible = value;
  else
    warningForControlNotAttached(control, QStringLiteral("setAttachedControlNormallyVisible"));
}

void SmartSplitterCore::setAttachedControlShouldCenter(SplitterItem *control, bool value) {
  Record *r = findRecord(control);
  if (!r) {
    warningForControlNotAttached(control, QStringLiteral("setAttachedControlShouldCenter"));
    return;
  }
  r->shouldCenter = value;
  if (value)
    r->shouldResize = false;
  if (!initializeSmartSplitter())
    return;
  assignLimits();
  adjustAttachedControls(0, false);
}

void SmartSplitterCore::setAttachedControlShouldMove(SplitterItem *control, bool value) {
  if (Record *r = findRecord(control))
    r->shouldMove = value;
  else
    warningForControlNotAttached(control, QStringLiteral("setAttachedControlShouldMove"));
}

void SmartSplitterCore::setAttachedControlShouldResize(SplitterItem *control, bool value) {
  Record *r = findRecord(control);
  if (!r) {
    warningForControlNotAttached(control, QStringLiteral("setAttachedControlShouldResize"));
    return;
  }
  r->shouldResize = value;
  if (value)
    r->shouldCenter = false;
}

void SmartSplitterCore::setMinAttachedControl(SplitterItem *control, bool onlyIfFurtherOut) {
  if (!initializeSmartSplitter())
    return;
  if (!onlyIfFurtherOut || !m_minAttached) {
    m_minAttached = control;
    return;
  }
  if (control && nearEdge(control->frame(), m_isVertical) < nearEdge(m_minAttached->frame(), m_isVertical))
    m_minAttached = control;
}

void SmartSplitterCore::setMaxAttachedControl(SplitterItem *control, bool onlyIfFurtherOut) {
  if (!initializeSmartSplitter())
    return;
  if (!onlyIfFurtherOut || !m_maxAttached) {
    m_maxAttached = control;
    return;
  }
  if (control && farEdge(m_maxAttached->frame(), m_isVertical) < farEdge(control->frame(), m_isVertical))
    m_maxAttached = control;
}

void SmartSplitterCore::unAttach(SplitterItem *control, bool quiet) {
  if (control) {
    for (int i = 0; i < m_records.size(); ++i) {
      if (m_records[i].control != control)
        continue;
      m_records.removeAt(i);
      if (controlCommonlyHasEmbeddedControls(control) && m_window && m_window->exists()) {
        for (SplitterItem *child : m_window->items())
          if (child->parentItem() == control)
            unAttach(child, true);
      }
      return;
    }
  }
  if (!quiet)
    warningForControlNotAttached(control, QStringLiteral("unAttach"));
}

void SmartSplitterCore::unAttachAllControls() {
  m_records.clear();
  m_minAttached = nullptr;
  m_maxAttached = nullptr;
}

// ---- limits and motion ----

void SmartSplitterCore::assignLimits() {
  if (MinLimit == kUnsetMinimum)
    MinLimit = 0;
  const int w = thickness();
  if (m_minAttached) {
    m_proportionMin = nearEdge(m_minAttached->frame(), m_isVertical) - w;
    if (!m_minLimitPropSet)
      MinLimit = m_proportionMin;
  }
  const int extent = windowExtent();
  if (m_maxAttached) {
    m_proportionMax = farEdge(m_maxAttached->frame(), m_isVertical);
  } else {
    m_proportionMax = clampToInt(static_cast<long long>(extent) + MaxLimit - m_windowSizeLast);
  }
  if (!m_maxLimitPropSet)
    MaxLimit = m_proportionMax;
  m_windowSizeLast = extent;
}

void SmartSplitterCore::moveDistance(int distance, bool relayout) {
  if (!initializeSmartSplitter())
    return;
  if (MinLimit == kUnsetMinimum)
    MinLimit = 0;
  const long long p = barPosition();
  long long d = distance;
  if (relayout && StayProportional) {
    const double target =
        m_proportionMin + (double(m_proportionMax) - double(m_proportionMin)) * m_proportionValue;
    d = PixelMath::toInt(target - double(p));
  }
  const long long minL = MinLimit, maxL = MaxLimit;
  const bool snapMin =
      !StopAtMinOffset && (double(p + d) < minL + MinLimitOffset / 2.0 || (relayout && m_atMinLimit));
  if (snapMin) {
    m_atMinLimit = true;
    d = minL - p;
  } else {
    m_atMinLimit = false;
    if (p + d < minL + MinLimitOffset)
      d = minL + MinLimitOffset - p;
  }
  const bool snapMax =
      !StopAtMaxOffset && (double(p + d) > maxL - MaxLimitOffset / 2.0 || (relayout && m_atMaxLimit));
  if (snapMax) {
    m_atMaxLimit = true;
    d = maxL - p;
  } else {
    m_atMaxLimit = false;
    if (p + d > maxL - MaxLimitOffset)
      d = maxL - MaxLimitOffset - p;
  }
  if (p + d < minL)
    d = minL - p;
  if (p + d > maxL)
    d = maxL - p;
  computeProportion(clampToInt(p + d), true);
  if (d == 0 && !relayout)
    return;
  setBarPosition(clampToInt(p + d));
  if (!DisableLiveDrag) {
    adjustAttachedControls(clampToInt(d), relayout);
    emit Moved(clampToInt(d));
  } else if (relayout) {
    adjustAttachedControls(clampToInt(d), relayout);
  }
}

void SmartSplitterCore::adjustAttachedControls(int d, bool relayout) {
  const bool v = m_isVertical;
  const int p = barPosition();
  const int w = thickness();
  const QList<Record> records = m_records; // a host may re-attach while controls are laid out
  for (const Record &rec : records) {
    SplitterItem *c = rec.control;
    if (!c)
      continue;
    const QRect old = c->frame();
    int pos = nearEdge(old, v), sz = size(old, v);
    if (rec.shouldCenter) {
      const double centre = rec.behind ? (double(MinLimit) + w + p) / 2.0 : (double(p) + w + MaxLimit) / 2.0;
      pos = PixelMath::toInt(centre - sz / 2.0);
    } else {
      if (rec.shouldMove)
        pos += d;
      if (rec.shouldResize)
        sz += rec.behind ? d : -d;
    }
    if (sz < 1 && c->isShown())
      c->setShown(false);
    QRect f = old;
    if (v) {
      f.setWidth(sz);
      f.moveLeft(pos);
    } else {
      f.setHeight(sz);
      f.moveTop(pos);
    }
    if (f != old)
      c->setFrame(f);

    bool mayShow = sz >= 1 && sz >= rec.minSizeVisible;
    if (!rec.shouldMove && !rec.shouldResize) {
      const int slack = v ? 1 : 2;
      mayShow = mayShow && (rec.behind ? farEdge(f, v) <= p + slack : nearEdge(f, v) >= p + w - slack);
    }
    // A control squeezed against its parent's edge is clipped there, not hidden: only one
    // pushed wholly out of its parent has no room left to show in.
    if (c->kind() != Kind::Splitter) {
      if (const SplitterItem *parent = c->parentItem())
        mayShow = mayShow && f.intersects(parent->frame());
    }
    if (mayShow) {
      if (!c->isShown() && rec.normallyVisible)
        c->setShown(true);
    } else if (c->isShown()) {
      c->setShown(false);
    }
  }
  if (relayout)
    return;
  for (const Record &rec : records) {
    SmartSplitterCore *nested = rec.control ? rec.control->splitter() : nullptr;
    if (nested && nested != this && nested->initializeSmartSplitter() && nested->isVertical() == v)
      nested->behave();
  }
}

int SmartSplitterCore::position() {
  initializeSmartSplitter();
  return barPosition();
}

double SmartSplitterCore::proportion() {
  initializeSmartSplitter();
  return m_proportionValue;
}

void SmartSplitterCore::setPosition(int q) {
  if (!initializeSmartSplitter() || warningIfNonAttached(QStringLiteral("setPosition")))
    return;
  const int before = barPosition();
  moveDistance(clampToInt(static_cast<long long>(q) - before), false);
  if (DisableLiveDrag)
    adjustAttachedControls(barPosition() - before, true);
}

void SmartSplitterCore::setProportion(const QVariant &value) {
  if (!initializeSmartSplitter() || warningIfNonAttached(QStringLiteral("setProportion")))
    return;
  const bool isReal = value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float;
  if (showWarningsDialogs && !isReal && value.toInt() != 0 && value.toInt() != 1) {
    warn(QStringLiteral("The value type passed to the SmartSplitter '") + m_self->name() +
         QStringLiteral("' method 'setProportion' is not a single or double.\n\nProportion must be "
                        "referenced as a single or double - double is preferred as that is how it is "
                        "referenced internally."));
    return;
  }
  m_proportionValue = value.toDouble();
  m_atMinLimit = m_atMaxLimit = false;
  const bool keep = StayProportional;
  StayProportional = true;
  behave();
  StayProportional = keep;
}

void SmartSplitterCore::resetPosition() {
  if (!initializeSmartSplitter())
    return;
  if (StayProportional) {
    setProportion(m_proportionAtOpen);
    return;
  }
  const SplitterItemTraits t = m_self->traits();
  const bool lockedFar = m_isVertical ? t.lockRight : t.lockBottom;
  setPosition(lockedFar ? windowExtent() + m_positionAtOpen - m_windowSizeAtOpen : m_positionAtOpen);
}

void SmartSplitterCore::behave() {
  if (!initializeSmartSplitter())
    return;
  assignLimits();
  moveDistance(0, true);
}

void SmartSplitterCore::setMinLimit(int limit) {
  if (!initializeSmartSplitter())
    return;
  MinLimit = limit;
  m_minAttached = nullptr;
}

void SmartSplitterCore::setMaxLimit(int limit) {
  if (!initializeSmartSplitter())
    return;
  MaxLimit = limit;
  m_maxAttached = nullptr;
}

void SmartSplitterCore::setMinLimitOffset(int offset) {
  if (initializeSmartSplitter())
    MinLimitOffset = std::max(0, offset);
}

void SmartSplitterCore::setMaxLimitOffset(int offset) {
  if (initializeSmartSplitter())
    MaxLimitOffset = std::max(0, offset);
}

void SmartSplitterCore::setMinLimitOffset(SplitterItem *control) {
  if (!initializeSmartSplitter())
    return;
  assignLimits();
  if (control)
    MinLimitOffset = farEdge(control->frame(), m_isVertical) - MinLimit;
}

void SmartSplitterCore::setMaxLimitOffset(SplitterItem *control) {
  if (!initializeSmartSplitter())
    return;
  assignLimits();
  if (control)
    MaxLimitOffset = MaxLimit + thickness() - nearEdge(control->frame(), m_isVertical);
}

// ---- mouse ----

bool SmartSplitterCore::mouseDown(int x, int y) {
  if (m_conceal || !initializeSmartSplitter())
    return false;
  assignLimits();
  m_mouseDownTriggered = true;
  m_mouseDownX = x;
  m_mouseDownY = y;
  m_positionAtMouseDown = barPosition();
  emit MouseDown(x, y);
  return true;
}

void SmartSplitterCore::mouseDrag(int x, int y) {
  if (!m_mouseDownTriggered)
    return;
  moveDistance(m_isVertical ? x - m_mouseDownX : y - m_mouseDownY, false);
  emit MouseDrag(x, y);
}

void SmartSplitterCore::mouseUp(int x, int y) {
  if (!m_mouseDownTriggered)
    return;
  if (DisableLiveDrag) {
    const int d = barPosition() - m_positionAtMouseDown;
    adjustAttachedControls(d, false);
    emit Moved(d);
  }
  m_mouseDownTriggered = false;
  if (DisableLiveDrag)
    m_window->refresh();
  emit MouseUp(x, y);
}
