#pragma once

#include <QColor>

#include <cmath>
#include <limits>

// One real-to-whole-pixel rule for every control of this folder: the fraction is dropped.
// Values beyond the Int32 range are clamped so that a conversion never fails.
namespace PixelMath {

inline int toInt(double v) {
  if (std::isnan(v))
    return 0;
  if (v >= double(std::numeric_limits<int>::max()))
    return std::numeric_limits<int>::max();
  if (v <= double(std::numeric_limits<int>::min()))
    return std::numeric_limits<int>::min();
  return static_cast<int>(v);
}

inline double clamp01(double v) {
  return v < 0 ? 0 : (v > 1 ? 1 : v);
}

// A grey of brightness v (hue 0, saturation 0); brightness above 1 saturates at white.
inline QColor grey(double v) {
  return QColor::fromHsvF(0, 0, float(clamp01(v)));
}

// The colour with the same hue and saturation and its HSV value lowered by `amount`,
// held at black rather than handing a negative value to the colour model.
inline QColor darker(const QColor &c, double amount) {
  float h, s, v, a;
  c.getHsvF(&h, &s, &v, &a);
  if (h < 0)
    h = 0;
  return QColor::fromHsvF(h, s, float(clamp01(v - amount)), a);
}

} // namespace PixelMath
