#include "base/NumberText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>
#include <string_view>

namespace NumberText {

namespace {

bool isDigit(QChar c) {
  return c >= u'0' && c <= u'9';
}

// Length of the leading number of text, 0 when there is none.
qsizetype leadingNumberLength(QStringView text) {
  qsizetype i = 0;
  const qsizetype n = text.size();
  if (i < n && (text[i] == u'+' || text[i] == u'-'))
    ++i;
  qsizetype digits = 0;
  while (i < n && isDigit(text[i])) {
    ++i;
    ++digits;
  }
  if (i < n && text[i] == u'.') {
    qsizetype j = i + 1;
    qsizetype fraction = 0;
    while (j < n && isDigit(text[j])) {
      ++j;
      ++fraction;
    }
    if (digits + fraction > 0)
      i = j;
    digits += fraction;
  }
  if (digits == 0)
    return 0;
  if (i < n && (text[i] == u'e' || text[i] == u'E')) {
    qsizetype j = i + 1;
    if (j < n && (text[j] == u'+' || text[j] == u'-'))
      ++j;
    const qsizetype expStart = j;
    while (j < n && isDigit(text[j]))
      ++j;
    if (j > expStart)
      i = j;
  }
  return i;
}

// Whether a number too far from 1 for a double is too small rather than too large: the power
// of ten of its first significant digit, exponent included, is negative.
bool belowRange(std::string_view number) {
  const size_t e = number.find_first_of("eE");
  const std::string_view mantissa = number.substr(0, e);
  long long exponent = 0;
  if (e != std::string_view::npos) {
    size_t i = e + 1;
    const bool negative = i < number.size() && number[i] == '-';
    if (i < number.size() && (number[i] == '-' || number[i] == '+'))
      ++i;
    // Saturates far beyond any double's range; only the sign of the sum below matters.
    for (; i < number.size() && exponent < 1000000000; ++i)
      exponent = exponent * 10 + (number[i] - '0');
    if (negative)
      exponent = -exponent;
  }
  const size_t point = std::min(mantissa.find('.'), mantissa.size());
  const size_t first = mantissa.find_first_not_of("0.");
  if (first == std::string_view::npos)
    return true;
  const long long power =
      first < point ? static_cast<long long>(point - first) - 1 : -static_cast<long long>(first - point);
  return power + exponent < 0;
}

} // namespace

double Parse(QStringView text) {
  const qsizetype len = leadingNumberLength(text);
  if (len == 0)
    return 0;
  qsizetype start = 0;
  bool negative = false;
  if (text[0] == u'+' || text[0] == u'-') {
    negative = text[0] == u'-';
    start = 1;
  }
  // Whole numbers of up to 15 digits (every pick, count and setting) are exact in a double.
  if (len - start <= 15) {
    qint64 whole = 0;
    qsizetype i = start;
    while (i < len && isDigit(text[i]))
      whole = whole * 10 + (text[i++].unicode() - u'0');
    if (i == len)
      return negative ? -static_cast<double>(whole) : static_cast<double>(whole);
  }
  std::string ascii;
  ascii.reserve(static_cast<size_t>(len));
  for (qsizetype i = start; i < len; ++i)
    ascii.push_back(static_cast<char>(text[i].unicode()));
  // from_chars rejects a bare leading point; the number grammar accepts it.
  if (!ascii.empty() && ascii.front() == '.')
    ascii.insert(ascii.begin(), '0');
  double value = 0;
  const auto result = std::from_chars(ascii.data(), ascii.data() + ascii.size(), value);
  if (result.ec == std::errc::result_out_of_range) {
    // Overflow reads as infinity, underflow as zero, as a plain strtod would.
    value = belowRange(ascii) ? 0.0 : std::numeric_limits<double>::infinity();
  } else if (result.ec != std::errc()) {
    return 0;
  }
  return negative ? -value : value;
}

bool IsNumber(QStringView text) {
  return !text.isEmpty() && leadingNumberLength(text) == text.size();
}

int ParseInt(QStringView text) {
  // Picks, IDs and counts: a sign and up to nine digits that no fraction or exponent follows
  // read straight, without the general scan.
  const qsizetype n = text.size();
  qsizetype i = n > 0 && (text[0] == u'-' || text[0] == u'+') ? 1 : 0;
  const qsizetype first = i;
  int whole = 0;
  while (i < n && i - first < 9 && isDigit(text[i]))
    whole = whole * 10 + (text[i++].unicode() - u'0');
  if (i > first && (i == n || !(isDigit(text[i]) || text[i] == u'.' || text[i] == u'e' || text[i] == u'E')))
    return first == 1 && text[0] == u'-' ? -whole : whole;
  const double v = Parse(text);
  if (std::isnan(v))
    return 0;
  if (v >= static_cast<double>(std::numeric_limits<int>::max()))
    return std::numeric_limits<int>::max();
  if (v <= static_cast<double>(std::numeric_limits<int>::min()))
    return std::numeric_limits<int>::min();
  return static_cast<int>(v);
}

template <typename T> static QString shortest(T value) {
  if (std::isnan(value))
    return QStringLiteral("0");
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return QString::fromLatin1(buffer, result.ptr - buffer);
}

QString FromDouble(double value) {
  return shortest(value);
}
QString FromSingle(float value) {
  return shortest(value);
}

} // namespace NumberText
