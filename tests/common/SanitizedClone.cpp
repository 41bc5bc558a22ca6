// Linked into the test programs of the ThreadSanitizer build only.
//
// Qt starts a process with clone(CLONE_VM | CLONE_VFORK): the child runs in the parent's memory
// until it execs. ThreadSanitizer takes every clone for a fork and sets up its own state for the
// child, which in shared memory is the parent's, and the program dies on its own check at the
// first process a test starts. The sanitizer turns vfork into fork for that reason; such a clone
// is turned into one of a copy of the parent's memory here, then handed to it as any other.
#include <sched.h>
#include <sys/types.h>

#include <cstdarg>

extern "C" int __interceptor_clone(int (*fn)(void *), void *stack, int flags, void *arg, pid_t *parentTid,
                                   void *tls, pid_t *childTid);

// The sanitizer's own clone is a weak symbol, for a program to take its place.
extern "C" int clone(int (*fn)(void *), void *stack, int flags, void *arg, ...) {
  va_list rest;
  va_start(rest, arg);
  auto *parentTid = va_arg(rest, pid_t *);
  void *tls = va_arg(rest, void *);
  auto *childTid = va_arg(rest, pid_t *);
  va_end(rest);
  if ((flags & CLONE_VM) && (flags & CLONE_VFORK))
    flags &= ~(CLONE_VM | CLONE_VFORK);
  return __interceptor_clone(fn, stack, flags, arg, parentTid, tls, childTid);
}
