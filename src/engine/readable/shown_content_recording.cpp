/*
 * Stores the calls made to a content sink as flat records and makes them again later. The Record
 * methods check a call's whole size against the budget, then copy its strings into bytes_ and note
 * where they lie. Replay empties the recording and plays what it held, while ReplayEvents plays a
 * range and leaves it in place.
 */
#include "engine/readable/shown_content_recording.h"

#include <utility>

namespace velmorin::readable {

bool ShownContentRecording::RecordOpen(const OpenElement& element) {
  // The full size is added up before anything is stored, so a refused element leaves no stray
  // attributes or bytes behind.
  std::size_t size = element.name.size() + sizeof(Event);
  for (const Attribute& attribute : element.attributes) {
    size += attribute.name.size() + attribute.value.size() + sizeof(StoredAttribute);
  }
  if (!Fits(size)) return false;
  // The attributes of one element lie side by side from this index on, so the event needs only the
  // start and the count.
  const std::size_t attributes_begin = attributes_.size();
  for (const Attribute& attribute : element.attributes) {
    // Offsets are kept rather than views, because bytes_ may move as it grows.
    const std::size_t name = Store(attribute.name);
    const std::size_t value = Store(attribute.value);
    attributes_.push_back({name, attribute.name.size(), value, attribute.value.size()});
  }
  events_.push_back({Kind::kOpen, element.element, element.foreign, Store(element.name),
                     element.name.size(), attributes_begin, element.attributes.size()});
  return true;
}

bool ShownContentRecording::RecordClose(Element element) {
  if (!Fits(sizeof(Event))) return false;
  events_.push_back({Kind::kClose, element, false, 0, 0, 0, 0});
  return true;
}

bool ShownContentRecording::RecordText(std::string_view utf8) {
  if (!Fits(utf8.size() + sizeof(Event))) return false;
  events_.push_back({Kind::kText, Element::kOther, false, Store(utf8), utf8.size(), 0, 0});
  return true;
}

void ShownContentRecording::Replay(ShownContentSink& sink) {
  // Moved out first: the sink may record into this recording while the old content plays.
  ShownContentRecording held;
  // The budget stays with this recording; held owns the bytes, so the views given to the sink last
  // through the replay.
  held.events_ = std::exchange(events_, {});
  held.attributes_ = std::exchange(attributes_, {});
  held.bytes_ = std::exchange(bytes_, {});
  held.ReplayEvents(0, held.events_.size(), sink);
}

void ShownContentRecording::ReplayEvents(std::size_t begin, std::size_t end,
                                         ShownContentSink& sink) const {
  // These views point into bytes_, which is why the sink must not record here: an append could
  // move the bytes under them.
  const auto view = [&](std::size_t at, std::size_t size) {
    return std::string_view(bytes_).substr(at, size);
  };
  std::vector<Attribute> attributes;
  for (std::size_t i = begin; i < end; ++i) {
    const Event& event = events_[i];
    switch (event.kind) {
      case Kind::kOpen:
        attributes.clear();
        for (std::size_t a = 0; a < event.attributes_size; ++a) {
          const StoredAttribute& stored = attributes_[event.attributes_begin + a];
          attributes.push_back({view(stored.name_begin, stored.name_size),
                                view(stored.value_begin, stored.value_size)});
        }
        sink.Open(
            {event.element, view(event.text_begin, event.text_size), attributes, event.foreign});
        break;
      case Kind::kClose:
        sink.Close(event.element);
        break;
      case Kind::kText:
        sink.Text(view(event.text_begin, event.text_size));
        break;
    }
  }
}

void ShownContentRecording::Clear() {
  events_.clear();
  attributes_.clear();
  bytes_.clear();
}

std::size_t ShownContentRecording::Bytes() const {
  // Counts what is in use, not the capacity that the containers have reserved.
  return bytes_.size() + events_.size() * sizeof(Event) +
         attributes_.size() * sizeof(StoredAttribute);
}

bool ShownContentRecording::Fits(std::size_t more) const {
  // Content that lands exactly on the budget still fits.
  return Bytes() + more <= budget_;
}

std::size_t ShownContentRecording::Store(std::string_view text) {
  const std::size_t begin = bytes_.size();
  bytes_.append(text);
  return begin;
}

}  // namespace velmorin::readable
