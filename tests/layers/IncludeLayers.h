#pragma once

#include <QString>
#include <QStringList>

#include <span>

#include "LayerOrder.h"

// Reads the #include lines of every C++ file below a source folder (any spelling the compiler
// takes: quotes or angle brackets, spaces or none) and reports, one line each, the includes that
// run up the layer order, the circles between folders and the folders the order has no place
// for. A folder that is missing or holds no C++ file is a problem too: a check that read
// nothing must not pass.
namespace IncludeLayers {

QStringList Violations(const QString &sourceDir, std::span<const LayerOrder::Place> places);

} // namespace IncludeLayers
