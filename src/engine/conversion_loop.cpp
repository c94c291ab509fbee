#include "engine/conversion_loop.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "engine/progress_countdown.h"

namespace velmorin::engine {

void RunConversionLoop(ConverterInput& converter, ByteSource& source, ProgressListener& progress,
                       std::uint64_t& remaining_bytes) {
  // 64 KiB: large enough that reading costs little, small enough to stay in the cache while
  // the engine goes through it (measured faster than 256 KiB and 1 MiB).
  std::vector<char> buffer(std::size_t{1} << 16);
  ProgressCountdown countdown(progress, remaining_bytes);
  for (std::size_t size; (size = source.Read(buffer)) > 0;) {
    std::string_view rest(buffer.data(), size);
    while (!rest.empty()) {
      const std::size_t take = static_cast<std::size_t>(
          std::min<std::uint64_t>(rest.size(), countdown.BytesUntilTelling()));
      converter.Feed(rest.substr(0, take));
      rest.remove_prefix(take);
      countdown.Handled(take);
    }
  }
  converter.Finish();
}

}  // namespace velmorin::engine
