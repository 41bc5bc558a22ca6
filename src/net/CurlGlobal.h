#pragma once

// libcurl's global set-up, one for the whole program, whichever of its clients (HTTP, SMTP)
// starts first.
namespace CurlGlobal {

// Sets libcurl up on the first call; later calls do nothing. Every libcurl client calls it on
// the GUI thread before it makes its first handle.
void start();

} // namespace CurlGlobal
