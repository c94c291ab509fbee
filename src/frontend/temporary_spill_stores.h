#pragma once

#include <memory>

#include "engine/spill_store.h"

namespace velmorin::frontend {

// The engine's spill stores as temporary files of the system (platform::TemporaryFile): no
// name to open and gone however the run ends. A failure of one is a failure of the text
// being written.
class TemporarySpillStores final : public engine::SpillStores {
 public:
  std::unique_ptr<engine::SpillStore> Create() override;
};

}  // namespace velmorin::frontend
