#pragma once

namespace velmorin::engine {

struct EngineSettings {
  float width = 70.0f;  // the maximal characters per line, 30 or more
  bool centring_enabled = false;
};

}  // namespace velmorin::engine
