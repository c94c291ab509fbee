#pragma once

#include <cstddef>
#include <span>
#include <string>

#include "engine/byte_source.h"
#include "text/encoding_sniffing.h"

namespace velmorin::frontend {

// A page that can be read once only (a pipe, standard input), whose /Unicode encoding is
// decided from its beginning: at most kReadAhead bytes are read ahead and kept, then given
// again before the rest. A file is probed whole instead (it can be read twice); the two agree
// on every page of up to kReadAhead bytes, and on any longer one whose guess its first
// kReadAhead bytes already settle (a byte-order mark or a declaration, or a byte that is not
// UTF-8).
class ReadAheadSource : public engine::ByteSource {
 public:
  // A MiB holds the whole of nearly every page, and is what the text file's buffer takes
  // anyway; reading the whole page first would hold all of it in memory.
  static constexpr std::size_t kReadAhead = std::size_t{1} << 20;

  explicit ReadAheadSource(engine::ByteSource& input, std::size_t read_ahead = kReadAhead);

  // Reads ahead and decides the encoding as engine::ProbePageEncoding does on a whole page,
  // taking the bytes read ahead for the whole page when it goes on beyond them.
  text::ByteOrderMark ProbeEncoding();

  std::size_t Read(std::span<char> buffer) override;

 private:
  engine::ByteSource& input_;
  std::size_t read_ahead_;
  std::string ahead_;
  std::size_t given_ = 0;
  bool ended_ = false;
};

}  // namespace velmorin::frontend
