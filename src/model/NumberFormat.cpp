#include "model/NumberFormat.h"

#include <algorithm>
#include <cmath>

namespace NumberFormat {

namespace {

bool isPatternDigit(QChar c) {
  return c == u'0' || c == u'#' || c == u',' || c == u'.';
}

QString groupThousands(const QString &digits) {
  QString out;
  const qsizetype n = digits.size();
  for (qsizetype i = 0; i < n; ++i) {
    if (i > 0 && (n - i) % 3 == 0)
      out += u',';
    out += digits[i];
  }
  return out;
}

} // namespace

namespace {

// Writes the decimal digits of a non-negative whole number, padded with zeros to minDigits,
// without making a temporary string.
void appendDigits(QString &out, qint64 value, qsizetype minDigits) {
  char16_t buffer[24];
  int n = 0;
  do {
    buffer[n++] = char16_t(u'0' + value % 10);
    value /= 10;
  } while (value != 0 && n < 20);
  while (n < minDigits && n < 24)
    buffer[n++] = u'0';
  std::reverse(buffer, buffer + n);
  out.append(reinterpret_cast<const QChar *>(buffer), n);
}

bool wholeNumberPattern(QStringView pattern) {
  return !pattern.isEmpty() && pattern.size() <= 8 &&
         std::all_of(pattern.begin(), pattern.end(), [](QChar c) { return c == u'0' || c == u'#'; });
}

// Whole-number patterns ("0", "#0", "00") are the common case of score cells: written
// directly when the value fits the fast form, else false and nothing is written.
bool appendWhole(QString &out, double value, QStringView pattern) {
  const double rounded = std::round(std::fabs(value));
  if (!wholeNumberPattern(pattern) || !(rounded < 1e15))
    return false;
  const qsizetype minWhole = pattern.count(u'0');
  if (rounded == 0 && minWhole == 0)
    return true;
  if (value < 0 && rounded != 0)
    out += u'-';
  appendDigits(out, qint64(rounded), minWhole);
  return true;
}

QString formatGeneral(double value, QStringView pattern);

} // namespace

void appendFormatted(QString &out, double value, QStringView pattern) {
  if (!appendWhole(out, value, pattern))
    out += formatGeneral(value, pattern);
}

void appendPercent(QString &out, double ratio) {
  // Percentages are written for every entry on every rescoring: a direct form of "#0.0%".
  const double tenths = std::round(std::fabs(ratio) * 1000.0);
  if (!std::isfinite(tenths) || tenths > 1e15) {
    out += format(ratio, u"#0.0%");
    return;
  }
  const qint64 whole = qint64(tenths);
  if (ratio < 0 && whole != 0)
    out += u'-';
  appendDigits(out, whole / 10, 1);
  out += u'.';
  out += QChar(u'0' + int(whole % 10));
  out += u'%';
}

QString format(double value, QStringView pattern) {
  QString out;
  appendFormatted(out, value, pattern);
  return out;
}

namespace {

// Any pattern and any value; values that are not finite are written as 0.
QString formatGeneral(double value, QStringView pattern) {
  // Only the first section counts; a negative value gets a leading minus sign.
  const qsizetype semicolon = pattern.indexOf(u';');
  if (semicolon >= 0)
    pattern = pattern.first(semicolon);
  qsizetype first = 0;
  while (first < pattern.size() && !isPatternDigit(pattern[first]))
    ++first;
  qsizetype last = pattern.size() - 1;
  while (last >= first && !isPatternDigit(pattern[last]))
    --last;
  const QStringView prefix = pattern.first(first);
  const QStringView suffix = pattern.sliced(last + 1);
  const QStringView digits = pattern.sliced(first, last - first + 1);
  if (prefix.contains(u'%') || suffix.contains(u'%'))
    value *= 100;

  const qsizetype point = digits.indexOf(u'.');
  const QStringView whole = point < 0 ? digits : digits.first(point);
  const QStringView fraction = point < 0 ? QStringView() : digits.sliced(point + 1);
  const int minWhole = int(whole.count(u'0'));
  const bool grouping = whole.contains(u',');
  const int minFraction = int(fraction.count(u'0'));
  const int maxFraction = minFraction + int(fraction.count(u'#'));

  static const double kPowers[] = {1, 10, 100, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9};
  const double scale = maxFraction < 10 ? kPowers[maxFraction] : std::pow(10.0, maxFraction);
  double magnitude = std::round(std::fabs(value) * scale) / scale;
  if (!std::isfinite(magnitude))
    magnitude = 0;
  QString text = QString::number(magnitude, 'f', maxFraction);
  QString intPart = text;
  QString fracPart;
  if (const qsizetype dot = text.indexOf(u'.'); dot >= 0) {
    intPart = text.first(dot);
    fracPart = text.sliced(dot + 1);
  }
  while (fracPart.size() > minFraction && fracPart.endsWith(u'0'))
    fracPart.chop(1);
  if (intPart == u"0" && minWhole == 0)
    intPart.clear();
  while (intPart.size() < minWhole)
    intPart.prepend(u'0');
  if (grouping)
    intPart = groupThousands(intPart);
  const bool negative = value < 0 && (magnitude != 0);
  QString out = prefix.toString();
  if (negative)
    out += u'-';
  out += intPart;
  if (!fracPart.isEmpty())
    out += u'.' + fracPart;
  out += suffix;
  return out;
}

} // namespace

QString percent(double ratio) {
  QString out;
  appendPercent(out, ratio);
  return out;
}

} // namespace NumberFormat
