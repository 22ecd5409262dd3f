#include "platform/unwatched/unwatched_platform.h"

#include <cstdlib>

bool UnwatchedPlatform::TerminationRequested() {
  return outer_ != nullptr && outer_->TerminationRequested();
}

void UnwatchedPlatform::Exit(int code) {
  if (outer_ == nullptr) std::exit(code);
  InstallPlatform(outer_);
  outer_->Exit(code);
  std::abort();  // Exit never returns; this only tells the compiler so
}
