#include "frontend/read_ahead_source.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "engine/page_encoding_probe.h"

namespace velmorin::frontend {
namespace {

class StringSource : public engine::ByteSource {
 public:
  explicit StringSource(std::string_view bytes) : bytes_(bytes) {}
  std::size_t Read(std::span<char> buffer) override {
    const std::size_t size = std::min(buffer.size(), bytes_.size());
    std::memcpy(buffer.data(), bytes_.data(), size);
    bytes_.remove_prefix(size);
    return size;
  }

 private:
  std::string_view bytes_;
};

// Without the UTF-8 sequence that the bound cut short: the bytes after it would complete it.
std::string_view WithoutCutSequence(std::string_view bytes) {
  for (std::size_t back = 1; back <= std::min<std::size_t>(4, bytes.size()); ++back) {
    const auto byte = static_cast<unsigned char>(bytes[bytes.size() - back]);
    if ((byte & 0xC0) == 0x80) continue;  // a continuation byte: look further back
    const std::size_t length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;
    return length > back ? bytes.substr(0, bytes.size() - back) : bytes;
  }
  return bytes;
}

}  // namespace

ReadAheadSource::ReadAheadSource(engine::ByteSource& input, std::size_t read_ahead)
    : input_(input), read_ahead_(read_ahead) {}

text::ByteOrderMark ReadAheadSource::ProbeEncoding() {
  ahead_.resize(read_ahead_);
  std::size_t size = 0;
  while (size < read_ahead_) {
    const std::size_t got = input_.Read(std::span(ahead_).subspan(size));
    if (got == 0) {
      ended_ = true;
      break;
    }
    size += got;
  }
  ahead_.resize(size);
  StringSource start(ended_ ? std::string_view(ahead_) : WithoutCutSequence(ahead_));
  return engine::ProbePageEncoding(start);
}

std::size_t ReadAheadSource::Read(std::span<char> buffer) {
  if (given_ < ahead_.size()) {
    const std::size_t size = std::min(buffer.size(), ahead_.size() - given_);
    std::memcpy(buffer.data(), ahead_.data() + given_, size);
    given_ += size;
    if (given_ == ahead_.size()) {
      ahead_ = std::string();  // the memory goes back at once
      given_ = 0;
    }
    return size;
  }
  return ended_ ? 0 : input_.Read(buffer);
}

}  // namespace velmorin::frontend
