#pragma once

#include <QString>
#include <QStringList>

#include <span>

#include "LayerOrder.h"

// Has the compiler's preprocessor list the include directives of every C++ file below a source
// folder, with the commands of the build's compile_commands.json, so that an include counts
// whatever its spelling (a comment before it, a continued line, a macro for the name) and only
// where the conditions around it hold. Reports, one line each, the includes that run up the
// layer order, the circles between folders and the folders the order has no place for. A folder
// that is missing or holds no C++ file, a build that compiles none of it and a file the
// preprocessor refuses are problems too: a check that read nothing must not pass.
namespace IncludeLayers {

// Whether a file is C++ (or C) by its name: a source, a header or an included fragment.
bool isSourceFile(const QString &name);

QStringList Violations(const QString &sourceDir, const QString &compileCommands,
                       std::span<const LayerOrder::Place> places);

} // namespace IncludeLayers
