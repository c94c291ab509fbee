#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "engine/readable/shown_content.h"

namespace velmorin::readable {

// A ShownContentSink that writes what it is given as a line of mark-up: "<p>text</p>", the
// names as opened, and notes in the text what a sink must never see (a Close that does not
// match its Open, nesting past kMaxNesting, anything after End, an element left open).
class ShownRecorder final : public ShownContentSink {
 public:
  void Open(const OpenElement& element) override {
    Check(!ended_, "Open after End");
    open_.push_back({element.element, std::string(element.name)});
    Check(open_.size() <= kMaxNesting, "nested too deep");
    deepest_ = std::max(deepest_, open_.size());
    out_ += '<';
    out_ += element.name;
    out_ += '>';
  }
  void Close(Element element) override {
    Check(!ended_, "Close after End");
    if (open_.empty()) {
      Check(false, "Close without Open");
      return;
    }
    Check(open_.back().element == element, "Close of another element");
    out_ += "</" + open_.back().name + '>';
    open_.pop_back();
  }
  void Text(std::string_view utf8) override {
    Check(!ended_, "Text after End");
    out_ += utf8;
  }
  void End() override {
    Check(!ended_, "End twice");
    Check(open_.empty(), "End with elements open");
    ended_ = true;
  }
  // Kept apart from the mark-up: the page's base address is no shown content.
  void BaseAddress(std::string_view href) override {
    Check(!ended_, "BaseAddress after End");
    bases_ += '[';
    bases_ += href;
    bases_ += ']';
  }

  const std::string& Out() const { return out_; }
  const std::string& Bases() const { return bases_; }
  const std::string& Faults() const { return faults_; }
  bool Ended() const { return ended_; }
  std::size_t Deepest() const { return deepest_; }

 private:
  struct Opened {
    Element element;
    std::string name;
  };
  void Check(bool ok, std::string_view fault) {
    if (!ok && faults_.find(fault) == std::string::npos) {
      faults_ += fault;
      faults_ += "; ";
    }
  }

  std::string out_;
  std::string bases_;
  std::string faults_;
  std::vector<Opened> open_;
  std::size_t deepest_ = 0;
  bool ended_ = false;
};

}  // namespace velmorin::readable
