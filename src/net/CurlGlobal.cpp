#include "net/CurlGlobal.h"

#include <curl/curl.h>

#include <mutex>

namespace CurlGlobal {

void start() {
  // Never cleaned up: a client's worker may still be running as the program ends.
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

} // namespace CurlGlobal
