#pragma once

#include <QString>
#include <QStringView>

// Numbers kept as text in stores and records: a point as the decimal separator whatever the
// user's locale, read by taking the text's leading number.
namespace NumberText {

// The value of the longest leading decimal number (optional sign, digits, optional point and
// fraction, optional exponent); 0 when the text does not begin with one.
double Parse(QStringView text);
// Whether the whole text is one number of that form (nothing before or after it).
bool IsNumber(QStringView text);
// Parse() converted to a 32-bit integer: truncated toward zero, clamped to the integer range.
int ParseInt(QStringView text);

// Shortest text that reads back as the same value; integral values carry no fraction.
QString FromDouble(double value);
QString FromSingle(float value);
inline QString FromInt(int value) {
  return QString::number(value);
}

} // namespace NumberText
