#pragma once

#include <QString>

namespace TestFonts {
// The family of a font file the test command installs (DejaVu Sans), loaded into the application
// so that text measured in a test never depends on what a family name resolves to on this
// machine. Fails the calling test when the file is missing.
QString family();
} // namespace TestFonts
