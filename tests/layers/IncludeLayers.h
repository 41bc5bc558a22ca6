#pragma once

#include <QString>
#include <QStringList>

#include <span>

#include "LayerOrder.h"

// Reads the #include "..." lines of every .h and .cpp below a source folder and reports, one
// line each, the includes that run up the layer order and the circles between folders.
namespace IncludeLayers {

QStringList Violations(const QString &sourceDir, std::span<const LayerOrder::Place> places);

} // namespace IncludeLayers
