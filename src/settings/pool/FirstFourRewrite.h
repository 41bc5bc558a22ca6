#pragma once

#include "model/EntryClass.h"

#include <QString>

// Brings every entry's picks (the results included) in line with a new First Four pairing.
// `stored` is the opponent list the pool held ("6,22,34,50"), `working` the one about to be
// stored, `on` whether the pool keeps the First Four. A pick keeps its sign: a pick that did
// not count still does not count after it moves to another team.
namespace FirstFourRewrite {
// Returns true when any pairing changed, so that the bracket shows no entry afterwards.
bool apply(const EntryArray &entries, const QString &stored, const QString &working, bool on);
} // namespace FirstFourRewrite
