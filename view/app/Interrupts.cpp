/*
 * Points the process's SIGINT handler at the flag of the newest InterruptScope, and puts the
 * earlier handler and flag back when that scope ends.
 */
#include "view/app/Interrupts.h"

namespace TopconView {
namespace {

volatile std::sig_atomic_t* stopFlag = nullptr;

extern "C" void OnInterrupt(int) {
  if (stopFlag != nullptr) *stopFlag = 1;
#if defined(_WIN32)
  std::signal(SIGINT, OnInterrupt);  // the C run time resets it to the default first
#endif
}

}  // namespace

InterruptScope::InterruptScope(volatile std::sig_atomic_t& flag, bool interrupting) : outerFlag_(stopFlag) {
  // Set before the handler goes in, so that the first Ctrl-C it answers already finds the flag.
  stopFlag = &flag;
#if defined(_WIN32)
  (void)interrupting;
  previous_ = std::signal(SIGINT, OnInterrupt);
#else
  struct sigaction action = {};
  action.sa_handler = OnInterrupt;
  sigemptyset(&action.sa_mask);
  action.sa_flags = interrupting ? 0 : SA_RESTART;
  sigaction(SIGINT, &action, &previous_);
#endif
}

InterruptScope::~InterruptScope() {
#if defined(_WIN32)
  std::signal(SIGINT, previous_);
#else
  sigaction(SIGINT, &previous_, nullptr);
#endif
  stopFlag = outerFlag_;
}

}  // namespace TopconView
