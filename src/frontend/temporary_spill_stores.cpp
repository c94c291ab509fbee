/*
 * Backs each spill store with a temporary file of its own, and marks creating, appending and
 * reading as text file work while they run.
 */
#include "frontend/temporary_spill_stores.h"

#include "frontend/failure_region.h"
#include "platform/temporary_file.h"

namespace velmorin::frontend {
namespace {

class TemporarySpillStore final : public engine::SpillStore {
 public:
  void Append(std::string_view bytes) override {
    const FailureRegionScope region(FailureRegion::kTextFile);
    file_.Append(bytes);
  }
  std::size_t ReadAt(std::uint64_t offset, std::span<char> buffer) override {
    const FailureRegionScope region(FailureRegion::kTextFile);
    return file_.ReadAt(offset, buffer);
  }

 private:
  platform::TemporaryFile file_;
};

}  // namespace

// The region also covers opening the file, since constructing the store constructs its
// TemporaryFile member.
std::unique_ptr<engine::SpillStore> TemporarySpillStores::Create() {
  const FailureRegionScope region(FailureRegion::kTextFile);
  return std::make_unique<TemporarySpillStore>();
}

}  // namespace velmorin::frontend
