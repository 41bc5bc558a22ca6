#pragma once

#include <functional>

// The platform's answer to "is there a network connection?", asked before the program's
// internet requests. One answer for the whole program; tests replace it.
namespace NetworkCheck {
// False only when the platform says the network is disconnected: without a backend that can
// tell, or while it cannot tell yet, the request itself finds out.
bool available();
// Replaces the check; an empty function restores the platform's.
void setCheck(std::function<bool()> check);
} // namespace NetworkCheck
