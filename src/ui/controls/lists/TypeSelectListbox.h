#pragma once

#include "ui/controls/lists/ListboxBase.h"
#include "ui/controls/lists/TypeAhead.h"

#include <functional>

// A list box that selects the row whose text in TypeSelectColumn begins with what is typed.
class TypeSelectListbox : public ListboxBase {
  Q_OBJECT
public:
  explicit TypeSelectListbox(QWidget *parent = nullptr);

  int TypeSelectColumn = 0;
  // Ticks (sixtieths of a second); replaceable for tests.
  void setTickClock(std::function<int()> ticks);

  // Answers whether the key was used for type-ahead.
  bool Event_KeyDown(const QString &key, bool modifierHeld);
  const TypeAhead &typeAhead() const { return m_typeAhead; }

protected:
  void keyPressEvent(QKeyEvent *event) override;

private:
  std::function<int()> m_ticks;
  TypeAhead m_typeAhead;
};
