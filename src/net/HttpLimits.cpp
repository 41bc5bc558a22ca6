/*
 * Turns two preferences into milliseconds and bytes, checking each on its own, so one bad value
 * leaves the other in force.
 */
#include "net/HttpLimits.h"

#include "model/FileClass.h"

const QString HttpLimits::kTimeoutKey = ProgramSettings::kHTTPTimeOutSeconds.name();
const QString HttpLimits::kSizeLimitKey = ProgramSettings::kHTTPReplyLimitKB.name();

namespace {
constexpr int kMaxTimeoutSeconds = 3600;
constexpr int kMaxSizeLimitKB = 1024 * 1024; // 1 GB

int setting(const FileClass *preferences, const QString &key, int fallback, int maximum) {
  const int value = preferences ? preferences->GetInteger(key, fallback) : fallback;
  // Not clamped: 3601 seconds gives the fallback, not 3600. Zero must not pass, as HttpReply sets
  // no time-out for it.
  return value >= 1 && value <= maximum ? value : fallback;
}
} // namespace

HttpLimits HttpLimits::fromSettings(const FileClass *applicationPreferences) {
  HttpLimits limits;
  limits.timeoutMs =
      setting(applicationPreferences, kTimeoutKey, kDefaultTimeoutSeconds, kMaxTimeoutSeconds) * 1000;
  // The largest setting accepted, 1048576 KB, becomes 1073741824 bytes.
  limits.sizeLimitBytes =
      qint64(setting(applicationPreferences, kSizeLimitKey, kDefaultSizeLimitKB, kMaxSizeLimitKB)) * 1024;
  return limits;
}
