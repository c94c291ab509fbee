// The character references of the /Unicode conversion, two ways:
// - the streaming matcher against a plain search of the whole table: after the fuzzed bytes
//   (as the bytes after an "&"), the longest name found must be the longest name the bytes
//   begin with, and the bytes taken must be a prefix of some name;
// - the whole /Unicode conversion of the bytes as a page, fed in pieces, against the plain
//   model (which finds references by trying every name), and the form of its text file.
//
// Input: byte 0 sets the width (30 + byte), byte 1 centring (bit 0) and a piece size of 1 to
// 8 (bits 1-3), and the rest is the page.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine_harness.h"
#include "fuzz_check.h"
#include "text/character_references.h"
#include "unicode_reference_converter.h"

namespace velmorin::fuzzing {
namespace {

void CheckMatcher(std::string_view bytes) {
  text::NamedReferenceMatcher matcher;
  while (matcher.Taken() < bytes.size() &&
         matcher.Take(static_cast<unsigned char>(bytes[matcher.Taken()]))) {
  }
  const text::NamedReference* longest = nullptr;
  bool some_name_goes_on = false;
  const std::string_view taken = bytes.substr(0, matcher.Taken());
  for (const text::NamedReference& reference : text::NamedReferences()) {
    if (bytes.starts_with(reference.name) &&
        (longest == nullptr || reference.name.size() > longest->name.size())) {
      longest = &reference;
    }
    if (reference.name.starts_with(taken)) some_name_goes_on = true;
  }
  Check(matcher.Longest() == longest,
        "the matcher's longest name is not the longest the bytes begin with");
  Check(some_name_goes_on, "the matcher took bytes no name begins with");
}

}  // namespace
}  // namespace velmorin::fuzzing

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace velmorin::fuzzing;
  if (size < 2) return 0;
  const float width = 30.0f + static_cast<float>(data[0]);
  const bool centring = (data[1] & 1) != 0;
  const std::size_t piece = ((data[1] >> 1) & 7) + 1;
  const std::string_view page(reinterpret_cast<const char*>(data + 2), size - 2);
  CheckMatcher(page);

  velmorin::testing::UnicodeReferenceConverter model(width, centring);
  model.Feed(page);
  const std::string expected = model.Finish();
  const std::string text =
      velmorin::testing::ConvertUnicodeWithEngine(page, width, centring, piece);
  Check(text == expected, "the /Unicode conversion differs from the plain model");
  Check(text.empty() || text.ends_with("\r\n"), "a text file that does not end with CR LF");
  return 0;
}
