// Ctrl-C (SIGINT) as the program answers it: a flag that each phase looks at (the import
// through the plug-in, the adjustment, the report), so that the program ends in order with
// status 130 whatever it is doing.
#pragma once

#include <csignal>

#if !defined(_WIN32)
#include <signal.h>
#endif

namespace TopconView {

// Ctrl-C sets `flag` while this object lives, whatever the program inherited (a program
// started in the background of a script inherits Ctrl-C ignored). With `interrupting`, it
// also ends a wait in a system call (for a FIFO's writer or reader, or on a pipe), which
// then fails with EINTR instead of going on. Scopes nest: the inner one's ending restores
// the outer one's.
class InterruptScope {
 public:
  InterruptScope(volatile std::sig_atomic_t& flag, bool interrupting);
  ~InterruptScope();
  InterruptScope(const InterruptScope&) = delete;
  InterruptScope& operator=(const InterruptScope&) = delete;

 private:
  volatile std::sig_atomic_t* outerFlag_;
#if defined(_WIN32)
  void (*previous_)(int);
#else
  struct sigaction previous_;
#endif
};

}  // namespace TopconView
