#pragma once

#include <string_view>

#include "engine/byte_source.h"
#include "engine/conversion_state.h"
#include "engine/line_builder.h"
#include "engine/line_sink.h"
#include "engine/progress_listener.h"
#include "engine/stop_scanner.h"
#include "engine/translation_table.h"

namespace velmorin::engine {

struct EngineSettings {
  float width = 70.0f;  // the maximal characters per line, 30 or more
  bool centring_enabled = false;
};

// What each byte means in each mark-up state; built once.
struct ByteTables;

// Routes every byte of the HTML file, in order, by the fixed order of tests: line feed, "<",
// ">", in a tag, text off, "&", ";" closing an entity, in an entity, ordinary text. The result
// does not depend on how the input is split between calls of Feed.
class Converter {
 public:
  Converter(ConversionState& state, const EngineSettings& settings, LineSink& sink);

  void Feed(std::string_view bytes);
  // After the last byte: the last paragraph is written, never centred.
  void Finish();

 private:
  using Iterator = const unsigned char*;

  Iterator FeedInTag(Iterator p, Iterator end);
  Iterator FeedTextOff(Iterator p, Iterator end);
  Iterator FeedInEntity(Iterator p, Iterator end);
  Iterator FeedText(Iterator p, Iterator end);

  Iterator TakeTag(Iterator p, Iterator end);
  void OpenTag();
  void CloseTag();
  void OpenEntity();
  void CloseEntity();

  ConversionState& state_;
  LineBuilder lines_;
  const ByteTables& tables_;
  StopScanner stops_;
};

// Feeds the whole source through the converter, a buffer at a time, keeping
// state.remaining_bytes (set beforehand to the input's size) up to date and telling the
// listener after each byte it asks about, starting with the first. Ends with Finish.
void RunConversionLoop(ConversionState& state, Converter& converter, ByteSource& source,
                       ProgressListener& progress);

}  // namespace velmorin::engine
