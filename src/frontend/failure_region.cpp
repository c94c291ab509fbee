#include "frontend/failure_region.h"

#include <exception>
#include <optional>

namespace velmorin::frontend {
namespace {
// Per thread: a scope belongs to the thread that runs it, and the lines may be built on a
// thread of their own.
thread_local FailureRegion current_region = FailureRegion::kNone;
thread_local std::optional<FailureRegion> failed_region;
}  // namespace

FailureRegionScope::FailureRegionScope(FailureRegion region)
    : previous_(current_region), exceptions_at_start_(std::uncaught_exceptions()) {
  current_region = region;
}

FailureRegionScope::~FailureRegionScope() {
  if (std::uncaught_exceptions() > exceptions_at_start_ && !failed_region) {
    failed_region = current_region;
  }
  current_region = previous_;
}

FailureRegion FailureRegionScope::Current() {
  return current_region;
}

FailureRegion FailureRegionScope::OfFailure() {
  return failed_region.value_or(current_region);
}

void FailureRegionScope::Forget() {
  failed_region.reset();
  current_region = FailureRegion::kNone;
}

}  // namespace velmorin::frontend
