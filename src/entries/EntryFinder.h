#pragma once

#include "model/EntryClass.h"

#include <QList>
#include <QString>

#include <array>

// Finds the participants' entries in which a text occurs in one of the chosen fields:
// field 0 the name, 1 the e-mail address, 2 to 6 the five information fields.
namespace EntryFinder {

inline constexpr int kFields = 7;
using Fields = std::array<bool, kFields>;

// Pool indexes of the matching entries, ascending; the results entry is never searched. The
// text is looked for as typed (blanks included), letters compared without regard to case. An
// empty text finds nothing.
QList<int> find(const EntryArray &entries, const QString &text, const Fields &fields);

} // namespace EntryFinder
