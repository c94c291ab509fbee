#pragma once

#include <cmath>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace velmorin::testing {

// What the tags and the line rules do in the plain models (ReferenceConverter for the default
// reading, UnicodeReferenceConverter for /U), written once, plainly and apart from the
// engine's code: the whole pending text is kept, and its columns are added up whenever they
// are needed.
//
// `Writing` is what differs between the readings: `Columns(c)` of a character of the pending
// text, `Append(out, c)` in the text file's encoding, and `Clusters` whose `BreakBefore(c)`
// tells whether a line may be cut before c.
template <typename Writing>
class PlainLines {
 public:
  PlainLines(double width, bool centring) : w_(width), centring_(centring) {}

  // Whether the text between the tags is taken at all.
  bool TextOn() const { return text_on_; }

  // A character of the text: it counts as text for the blank lines whether or not it is kept.
  void TextSeen() { counter_ = 2; }
  void Add(char32_t c) { pending_ += c; }
  const std::u32string& Pending() const { return pending_; }

  // A line feed of the page: the pending text ends in one space.
  void LineFeed() {
    Trim();
    pending_ += U' ';
  }

  // `tag` is the tag text in lower case.
  void Tag(std::string_view tag) {
    const auto starts = [&](std::string_view p) { return tag.substr(0, p.size()) == p; };
    if (!text_on_) {
      if (tag == "html" || tag == "title" || starts("body")) text_on_ = true;
      return;
    }
    if (tag == "/title") {
      begun_ = true;
      Break();
      Break();
    } else if (tag == "/html" || tag == "/body") {
      text_on_ = false;
    } else if (starts("br")) {
      Break();
    } else if (tag == "tr" || tag == "/tr" || tag == "p" || tag == "/p" || tag == "blockquote" ||
               tag == "/blockquote" || starts("h") || starts("/h")) {
      Break();
      Break();
    } else if (tag == "center") {
      Flush();
      centre_ = true;
    } else if (tag == "/center") {
      Flush();
      centre_ = false;
    }
  }

  std::string Finish() {
    centre_ = false;
    Flush();
    return out_;
  }

 private:
  static std::size_t Round(double x) { return static_cast<std::size_t>(std::nearbyint(x)); }

  // The column at which each character of the pending text begins, and its whole width last.
  std::vector<std::size_t> StartColumns() const {
    std::vector<std::size_t> columns(1, 0);
    for (const char32_t c : pending_) {
      columns.push_back(columns.back() + (c == U' ' ? 1 : Writing::Columns(c)));
    }
    return columns;
  }

  void Trim() {
    const std::size_t first = pending_.find_first_not_of(U' ');
    if (first == std::u32string::npos) {
      pending_.clear();
      return;
    }
    pending_ = pending_.substr(first, pending_.find_last_not_of(U' ') - first + 1);
  }

  void Line(std::u32string_view text) {
    for (const char32_t c : text) Writing::Append(out_, c);
    out_ += "\r\n";
  }

  void Flush() {
    for (;;) {
      Trim();
      if (pending_.empty()) return;
      const std::vector<std::size_t> column = StartColumns();
      const double length = static_cast<double>(column.back());
      if (length < w_ + 1) {
        if (centre_ && centring_) {
          const double pad = std::floor((w_ - length) / 2);
          if (pad > 0) out_.append(static_cast<std::size_t>(pad), ' ');
        }
        Line(pending_);
        pending_.clear();
        begun_ = true;
        counter_ = 1;
        return;
      }
      if (!SpaceCut(column)) HyphenCut(column);
      begun_ = true;
    }
  }

  // At the last space that ends a line of between W - 21 and W columns (rounded as the width
  // steps down by one column).
  bool SpaceCut(const std::vector<std::size_t>& column) {
    for (double i = w_ + 1; i >= w_ - 20; i -= 1) {
      const std::size_t q = Round(i);
      for (std::size_t k = 0; k < pending_.size(); ++k) {
        if (pending_[k] == U' ' && column[k] == q - 1) {
          Line(std::u32string_view(pending_).substr(0, k));
          pending_ = pending_.substr(k + 1);
          return true;
        }
      }
    }
    return false;
  }

  // After the last whole cluster that ends within round(W - 3) columns; between characters
  // when the first cluster is wider than that.
  void HyphenCut(const std::vector<std::size_t>& column) {
    const std::size_t limit = Round(w_ - 3);
    typename Writing::Clusters clusters;
    std::size_t by_cluster = 0, by_character = 0;
    for (std::size_t k = 0; k < pending_.size(); ++k) {
      const bool boundary = clusters.BreakBefore(pending_[k]);
      if (k > 0 && column[k] <= limit) {
        by_character = k;
        if (boundary) by_cluster = k;
      }
    }
    const std::size_t k = by_cluster != 0 ? by_cluster : by_character;
    std::u32string line = pending_.substr(0, k);
    line += U'-';
    Line(line);
    pending_ = pending_.substr(k);
  }

  void Break() {
    if (!begun_) return;
    if (pending_.find_first_not_of(U' ') != std::u32string::npos) {
      Flush();
    } else if (counter_ < 2) {
      Line(U"");
      ++counter_;
    }
  }

  double w_;
  bool centring_;
  bool text_on_ = false, centre_ = false, begun_ = false;
  int counter_ = 0;
  std::u32string pending_;
  std::string out_;
};

}  // namespace velmorin::testing
