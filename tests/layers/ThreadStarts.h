#pragma once

#include <string_view>

// The only files of src/ and tests/ that may start a thread themselves, each with its reason.
// Everything else runs work beside the main thread through them: base/Parallel in the program,
// ThreadsLabel::programThread in a test. A thread that runs the program's code must be counted
// (WorkerThreads::starting), or a test program that reaches it escapes the ThreadSanitizer run;
// test_layers checks that every file here that runs such code calls it, and that no other file
// starts a thread (ThreadStartScan.h).
namespace ThreadStarts {

struct Allowed {
  std::string_view file; // relative to the project's root
  bool counted;          // runs the program's code, so it must call WorkerThreads::starting
  std::string_view reason;
};

inline constexpr Allowed kAllowed[] = {
    {"src/base/Parallel.cpp", true,
     "the program's own ways to work beside the main thread: forEach's thread pool and Background"},
    {"src/net/HttpReply.cpp", true,
     "a download's transfer runs on a thread of its own and posts back to its reply"},
    {"src/mail/SmtpClient.cpp", true,
     "a mail run's SMTP session runs on a thread of its own and posts its progress"},
    {"src/standings/OutcomeEngine.cpp", true,
     "the outcome analysis splits its what-ifs over threads it joins before it returns"},
    {"tests/common/ThreadsLabel.h", true,
     "programThread, the one way a test starts a thread for the program's code"},
    {"tests/common/HeapInUse.h", false,
     "a sampler of the heap's size, which runs none of the program's code"},
    {"tests/layers/IncludeLayers.cpp", false,
     "runs the preprocessor over batches of files side by side; none of the program's code"},
};

} // namespace ThreadStarts
