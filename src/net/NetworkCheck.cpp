/*
 * Asks Qt for the current reachability on each call, unless a stored replacement function decides
 * instead.
 */
#include "net/NetworkCheck.h"

#include <QNetworkInformation>

namespace NetworkCheck {

namespace {
std::function<bool()> &replaced() {
  static std::function<bool()> check;
  return check;
}
} // namespace

bool available() {
  if (replaced())
    return replaced()();
  // A failed load leaves no instance, so the next call tries again.
  if (!QNetworkInformation::instance() &&
      !QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability))
    return true;
  // Unknown, Local and Site count as available too.
  return QNetworkInformation::instance()->reachability() != QNetworkInformation::Reachability::Disconnected;
}

void setCheck(std::function<bool()> check) {
  replaced() = std::move(check);
}

} // namespace NetworkCheck
