#include "ui/controls/lists/TypeSelectListbox.h"

#include "ui/controls/KeyText.h"

TypeSelectListbox::TypeSelectListbox(QWidget *parent)
    : ListboxBase(parent), m_ticks(&TypeAhead::systemTicks), m_typeAhead([this] { return m_ticks(); }) {}

void TypeSelectListbox::setTickClock(std::function<int()> ticks) {
  m_ticks = ticks ? std::move(ticks) : std::function<int()>(&TypeAhead::systemTicks);
}

bool TypeSelectListbox::Event_KeyDown(const QString &key, bool modifierHeld) {
  if (TypeAhead::isTypeAheadKey(key, modifierHeld)) {
    const int row =
        m_typeAhead.typeKey(key, ListCount(), [this](int r) { return Cell(r, TypeSelectColumn); });
    if (row >= 0)
      setListIndex(row);
    return true;
  }
  m_typeAhead.reset(key);
  return false;
}

void TypeSelectListbox::keyPressEvent(QKeyEvent *event) {
  const bool modifier = event->modifiers() & (Qt::AltModifier | Qt::ControlModifier | Qt::MetaModifier);
  if (Event_KeyDown(KeyText::of(event), modifier))
    event->accept();
  else
    ListboxBase::keyPressEvent(event);
}
