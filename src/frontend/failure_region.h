#pragma once

namespace velmorin::frontend {

// Where a failed operation stands in the run; it alone selects the failure message.
enum class FailureRegion { kHtmlFile, kTextFile, kSettings, kNone };

// The region of the operations running now. A scope sets it for its lifetime and restores the
// previous one, so the entry field is in the settings region also when a name question runs it.
// A scope left by an exception remembers its region as the failure's region (the innermost
// scope is left first), because by the time the one handler at the top sees the exception every
// scope has been left.
class FailureRegionScope {
 public:
  explicit FailureRegionScope(FailureRegion region);
  ~FailureRegionScope();
  FailureRegionScope(const FailureRegionScope&) = delete;
  FailureRegionScope& operator=(const FailureRegionScope&) = delete;

  static FailureRegion Current();
  // The region of the innermost scope that an exception left since the last Forget, or the
  // current region when none did.
  static FailureRegion OfFailure();
  static void Forget();

 private:
  FailureRegion previous_;
  int exceptions_at_start_;
};

}  // namespace velmorin::frontend
