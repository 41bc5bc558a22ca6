/*
 * Judges the texts for paid places, web table rows and web extension, answering with a message or
 * an empty string. The number checks trim the text and parse it with NumberText; no state is kept
 * between calls.
 */
#include "settings/pool/PoolSettingsChecks.h"

#include "base/NumberText.h"
#include "model/KestrovaGlobals.h"

#include <algorithm>
#include <cmath>

namespace PoolSettingsChecks {

QString payoutPlaces(const QString &text) {
  const double places = NumberText::Parse(QStringView(text).trimmed());
  // The limit is tested first, so a fraction above it gets the limit message.
  if (places > KestrovaGlobals::kMaxPayoutPlaces)
    return QStringLiteral("Payout Places can not be more than %1.").arg(KestrovaGlobals::kMaxPayoutPlaces);
  if (places == 0)
    return QStringLiteral("Payout Places can not be blank or zero.");
  // A fraction or a negative count would be stored as some other number of places: say so
  // rather than call it blank.
  if (places < 1 || places != std::trunc(places))
    return QStringLiteral("Payout Places must be a whole number from 1 to %1.")
        .arg(KestrovaGlobals::kMaxPayoutPlaces);
  return {};
}

int listedPlaces(const QString &text) {
  const double places = NumberText::Parse(QStringView(text).trimmed());
  // The clamp works on the double, before the conversion, so a huge number can't overflow the int.
  // 0.9 and -3 both give 0.
  return int(std::clamp(std::trunc(places), 0.0, double(KestrovaGlobals::kMaxPayoutPlaces)));
}

QString webTableRows(const QString &text) {
  if (NumberText::ParseInt(QStringView(text).trimmed()) < 1)
    return QStringLiteral("Rows Per Page for Web Reports must be 1 or more.");
  return {};
}

QString webExtension(const QString &text) {
  if (!KestrovaGlobals::IsPlainWebExtension(text))
    return QStringLiteral("Web Reports Extension must be a dot followed by letters or digits, "
                          "such as .htm or .html.");
  return {};
}

} // namespace PoolSettingsChecks
