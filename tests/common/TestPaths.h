#pragma once

#include <QString>

namespace TestPaths {
// A folder where tests leave screenshots and other artefacts for a person to look at.
QString outputDir();
// The repository's resources folder.
QString resourcesDir();
// The text of a file in that folder, empty when it cannot be read.
QString resourceText(const QString &name);
// A free TCP port on 127.0.0.1 (bound and released; good enough for a test's own server).
int freeLocalPort();
} // namespace TestPaths
