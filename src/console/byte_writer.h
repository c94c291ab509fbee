#pragma once

#include <string_view>

namespace velmorin::console {

// Where console output goes, as bytes.
class ByteWriter {
 public:
  virtual ~ByteWriter() = default;
  // Writes all of `bytes`, in order.
  virtual void Write(std::string_view bytes) = 0;
};

}  // namespace velmorin::console
