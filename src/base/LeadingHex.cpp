/*
 * Folds hex digits into an int, leaving the loop once the value passes 0xFFFFFF so that it cannot
 * overflow.
 */
#include "base/LeadingHex.h"

int leadingHex(QStringView text) {
  int value = 0;
  for (QChar c : text) {
    const int digit = QStringView(u"0123456789abcdef").indexOf(c.toLower());
    if (digit < 0)
      break;
    value = value * 16 + digit;
    if (value > 0xFFFFFF)
      break;
  }
  return value;
}
