#include "base/Feedback.h"

namespace {
SilentFeedback gSilent;
Feedback *gSink = &gSilent;
QObject *gProgressOwner = nullptr;
} // namespace

ProgressOwner::ProgressOwner(QObject *owner) : previous_(gProgressOwner) {
  gProgressOwner = owner;
}

ProgressOwner::~ProgressOwner() {
  gProgressOwner = previous_;
}

QObject *ProgressOwner::current() {
  return gProgressOwner;
}

Feedback &Feedback::instance() {
  return *gSink;
}

Feedback *Feedback::install(Feedback *sink) {
  Feedback *previous = gSink == &gSilent ? nullptr : gSink;
  gSink = sink ? sink : &gSilent;
  return previous;
}
