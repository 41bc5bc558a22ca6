#pragma once

#include <QStringView>

// Reads the hexadecimal digits at the start of a text, in either letter case, as far as they
// go; 0 when the text does not start with one. (Decimal numbers are NumberText::Parse.)
int leadingHex(QStringView text);
