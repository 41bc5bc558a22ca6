#pragma once

#include "model/ProgramSettings.h"

#include <QString>
#include <QtGlobal>

class FileClass;

// How long one HTTP request may run and how many bytes its reply may bring, both application
// settings. A hostile or broken server must not keep a request pending for ever nor fill the
// memory with an endless body; values outside sane bounds fall back to the defaults.
class HttpLimits {
public:
  static const QString kTimeoutKey;   // seconds
  static const QString kSizeLimitKey; // kilobytes
  static constexpr int kDefaultTimeoutSeconds = ProgramSettings::kHTTPTimeOutSeconds.defaultValue;
  static constexpr int kDefaultSizeLimitKB = ProgramSettings::kHTTPReplyLimitKB.defaultValue;

  static HttpLimits fromSettings(const FileClass *applicationPreferences);

  int timeoutMs = kDefaultTimeoutSeconds * 1000;
  qint64 sizeLimitBytes = qint64(kDefaultSizeLimitKB) * 1024;
};
