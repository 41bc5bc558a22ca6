#pragma once

#include "sample/PoolGenerator.h"

#include <QString>

// Pool documents whose reading costs far more than their size when done naively: a small clean
// generated pool plus one hostile shape, grown by `size`. Tests open them at two sizes and
// check what the program built; benchmarks time the opening.
namespace HostilePools {

enum class Shape {
  // One key nesting `size` elements of one array: "Pool Entries(1)(1)...(1) Data".
  NestedKey,
  // Report column keys nested `size` arrays deep ("Reports(0) Fields(0) Fields(0) ..."), several
  // sharing the whole path.
  DeepNesting,
  // A report count of the largest integer and one stray report record at index `size`.
  StrayReport,
  // `size` report records beyond the pool's own, each holding a name only (placed nowhere).
  ManyReports,
  // As ManyReports, at every other place after the pool's own: the places between hold nothing.
  GappedReports,
  // `size` entries, none a QuikPik or bogus one, with long names and unfinished brackets,
  // brackets shown by script (each such bracket is warned about when the standings are built).
  WarnedNames,
  // One element of an array placed at index `size`, which the array's stated bound names too:
  // a team, a bracket, a basic scoring value, a payout share, a region name, an entry of the
  // compare report, a row of the baselines list (its row count `size` + 1), a report column.
  FarTeam,
  FarEntry,
  FarScoring,
  FarPayout,
  FarRegionName,
  FarCompare,
  FarBaselineRow,
  FarColumn,
};

// Every far-element shape, in the order declared.
inline constexpr Shape kFarShapes[] = {Shape::FarTeam,        Shape::FarEntry,      Shape::FarScoring,
                                       Shape::FarPayout,      Shape::FarRegionName, Shape::FarCompare,
                                       Shape::FarBaselineRow, Shape::FarColumn};
// The name of the bracket FarEntry places.
inline constexpr const char *kFarEntryName = "Far Bracket";

// The clean pool every shape starts from.
GeneratedPool cleanPool(int entries = 8);
// How many characters each warned entry's name has.
inline constexpr int kWarnedNameLength = 1000;
// How many keys of DeepNesting share the nested path.
inline constexpr int kDeepKeys = 16;

QString documentText(Shape shape, int size);
const char *name(Shape shape);

} // namespace HostilePools
