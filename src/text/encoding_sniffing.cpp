/*
 * Decides how to read a page from its first bytes. DecideEncoding asks for a byte-order mark, then
 * for a declaration in a <meta> tag, then whether the page is UTF-8, and stops at the first
 * answer. The prescan walks the bytes with a single index, which AttributeReader holds by
 * reference and moves along, so the scan resumes where the reader stopped. MetaEncoding collects a
 * tag's attributes through that reader and has EncodingForLabel resolve the label.
 */
#include "text/encoding_sniffing.h"

#include <string>

#include "text/encoding_labels.h"

namespace velmorin::text {
namespace {

bool IsSpace(unsigned char b) {
  return b == 0x09 || b == 0x0A || b == 0x0C || b == 0x0D || b == 0x20;
}
bool IsLetter(unsigned char b) {
  return (b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z');
}
unsigned char Lower(unsigned char b) {
  return b >= 'A' && b <= 'Z' ? static_cast<unsigned char>(b + 32) : b;
}

// Only the text is lowered, so `word` must be in lower case already. `at` must not be beyond the
// end of the text, or the subtraction wraps round and the length test passes wrongly.
bool StartsWithLower(std::string_view text, std::size_t at, std::string_view word) {
  if (text.size() - at < word.size()) return false;
  for (std::size_t i = 0; i < word.size(); ++i) {
    if (Lower(static_cast<unsigned char>(text[at + i])) != static_cast<unsigned char>(word[i]))
      return false;
  }
  return true;
}

struct Attribute {
  std::string name;
  std::string value;
};

// Reads the attributes of a tag in the prescan's way; nothing at the end of the tag, and
// nothing (the prescan ends) when the bytes run out.
class AttributeReader {
 public:
  // `at` is the caller's own position and must outlive the reader; each read moves it.
  AttributeReader(std::string_view bytes, std::size_t& at) : bytes_(bytes), at_(at) {}

  // Both kinds of end give nothing, and the caller tells them apart by the position: it rests on
  // the ">" when the tag ended, and at the end of the bytes when they ran out.
  std::optional<Attribute> Next() {
    while (More() && (IsSpace(Byte()) || Byte() == '/')) ++at_;
    if (!More() || Byte() == '>') return std::nullopt;
    Attribute attribute;
    for (;; ++at_) {
      if (!More()) return std::nullopt;
      const unsigned char b = Byte();
      // An "=" parts name from value only once there is a name; a leading one belongs to the name,
      // so "=a=b>" gives the name "=a" and the value "b".
      if (b == '=' && !attribute.name.empty()) {
        ++at_;
        return Value(std::move(attribute));
      }
      if (IsSpace(b)) break;
      if (b == '/' || b == '>') return attribute;
      attribute.name += static_cast<char>(Lower(b));
    }
    while (More() && IsSpace(Byte())) ++at_;
    if (!More()) return std::nullopt;
    // White space ended the name and no "=" followed: the value is empty, and the byte here is
    // left for the next call, as it may begin another attribute or end the tag.
    if (Byte() != '=') return attribute;
    ++at_;
    return Value(std::move(attribute));
  }

 private:
  bool More() const { return at_ < bytes_.size(); }
  unsigned char Byte() const { return static_cast<unsigned char>(bytes_[at_]); }

  std::optional<Attribute> Value(Attribute attribute) {
    while (More() && IsSpace(Byte())) ++at_;
    if (!More()) return std::nullopt;
    const unsigned char first = Byte();
    if (first == '"' || first == '\'') {
      for (++at_; More(); ++at_) {
        // Only the quote that opened the value closes it, so the other quote, white space and ">"
        // are all part of the value.
        if (Byte() == first) {
          ++at_;
          return attribute;
        }
        attribute.value += static_cast<char>(Lower(Byte()));
      }
      return std::nullopt;
    }
    // As in "charset=>": the value is empty, and the ">" is left for Next to end the tag on.
    if (first == '>') return attribute;
    for (; More(); ++at_) {
      // A "/" does not end an unquoted value: "charset=utf-8/>" gives "utf-8/".
      if (IsSpace(Byte()) || Byte() == '>') return attribute;
      attribute.value += static_cast<char>(Lower(Byte()));
    }
    return std::nullopt;
  }

  std::string_view bytes_;
  std::size_t& at_;
};

// The charset named in a Content-Type value such as "text/html; charset=utf-8" (lower-cased).
std::optional<std::string> CharsetOfContent(std::string_view content) {
  std::size_t at = 0;
  for (;;) {
    const std::size_t found = content.find("charset", at);
    if (found == std::string_view::npos) return std::nullopt;
    at = found + 7;
    while (at < content.size() && IsSpace(static_cast<unsigned char>(content[at]))) ++at;
    if (at >= content.size()) return std::nullopt;
    // A "charset" without "=" is passed over and the search goes on from here: in "charset x;
    // charset=utf-8" the second one is used.
    if (content[at] != '=') continue;
    ++at;
    while (at < content.size() && IsSpace(static_cast<unsigned char>(content[at]))) ++at;
    if (at >= content.size()) return std::nullopt;
    const char first = content[at];
    if (first == '"' || first == '\'') {
      const std::size_t close = content.find(first, at + 1);
      // A quote that is never closed makes the whole value name nothing, rather than the text up
      // to its end.
      if (close == std::string_view::npos) return std::nullopt;
      return std::string(content.substr(at + 1, close - at - 1));
    }
    std::size_t end = at;
    while (end < content.size() && !IsSpace(static_cast<unsigned char>(content[end])) &&
           content[end] != ';')
      ++end;
    return std::string(content.substr(at, end - at));
  }
}

// The attributes of a <meta> tag: an encoding when they declare one.
std::optional<PageEncoding> MetaEncoding(AttributeReader& reader) {
  // The names met so far, each with a space on both sides. A name cannot hold white space, so the
  // search finds whole names only, and the first of two attributes with the same name counts.
  std::string seen = " ";
  bool got_pragma = false;
  // Unset while nothing has been declared; true when the label came from "content", which counts
  // only beside http-equiv="content-type"; false when it came from "charset", which stands alone.
  std::optional<bool> need_pragma;
  std::optional<PageEncoding> charset;
  while (const std::optional<Attribute> attribute = reader.Next()) {
    const std::string key = attribute->name + " ";
    if (seen.find(" " + key) != std::string::npos) continue;
    seen += key;
    if (attribute->name == "http-equiv") {
      if (attribute->value == "content-type") got_pragma = true;
    } else if (attribute->name == "content") {
      // "content" gives way to an encoding already found, while "charset" below replaces one, so a
      // "charset" with a known label wins in either order.
      if (!charset) {
        if (const std::optional<std::string> named = CharsetOfContent(attribute->value)) {
          charset = EncodingForLabel(*named);
          need_pragma = true;
        }
      }
    } else if (attribute->name == "charset") {
      charset = EncodingForLabel(attribute->value);
      need_pragma = false;
    }
  }
  // Tested only after the last attribute, because http-equiv may come after content. A label that
  // is not known leaves `charset` empty, and the prescan goes on to later tags.
  if (!need_pragma || (*need_pragma && !got_pragma) || !charset) return std::nullopt;
  using Kind = PageEncoding::Kind;
  if (charset->kind == Kind::kUtf16Le || charset->kind == Kind::kUtf16Be)
    return PageEncoding{Kind::kUtf8, {}};
  if (charset->kind == Kind::kXUserDefined) return PageEncoding{Kind::kWindows1252, {}};
  return charset;
}

}  // namespace

std::optional<ByteOrderMark> FindByteOrderMark(std::string_view start) {
  using Kind = PageEncoding::Kind;
  // The three marks begin with different bytes, so the order of the tests does not matter, and a
  // start shorter than a mark does not match it.
  if (start.starts_with("\xEF\xBB\xBF")) return ByteOrderMark{{Kind::kUtf8, {}}, 3};
  if (start.starts_with("\xFE\xFF")) return ByteOrderMark{{Kind::kUtf16Be, {}}, 2};
  if (start.starts_with("\xFF\xFE")) return ByteOrderMark{{Kind::kUtf16Le, {}}, 2};
  return std::nullopt;
}

std::optional<PageEncoding> PrescanForEncoding(std::string_view start) {
  const std::string_view bytes = start.substr(0, kPrescanLength);
  // Each branch leaves `at` on the last byte it has dealt with, usually the ">", and the loop
  // steps past it.
  for (std::size_t at = 0; at < bytes.size(); ++at) {
    if (bytes[at] != '<') continue;
    if (bytes.compare(at, 4, "<!--") == 0) {
      // To the end of "-->", which may share its dashes with the "<!--".
      const std::size_t close = bytes.find("-->", at + 2);
      if (close == std::string_view::npos) return std::nullopt;
      // On the ">" of the "-->". For "<!-->" at 0, `close` is 2 and `at` becomes 4.
      at = close + 2;
    } else if (StartsWithLower(bytes, at, "<meta") && at + 5 < bytes.size() &&
               (IsSpace(static_cast<unsigned char>(bytes[at + 5])) || bytes[at + 5] == '/')) {
      // On the white space or slash after the name. That byte was required above, so "<metadata"
      // is read as another tag.
      at += 5;
      AttributeReader reader(bytes, at);
      if (std::optional<PageEncoding> encoding = MetaEncoding(reader)) return encoding;
      if (at >= bytes.size()) return std::nullopt;
    } else if (at + 1 < bytes.size() && (IsLetter(static_cast<unsigned char>(bytes[at + 1])) ||
                                         (bytes[at + 1] == '/' && at + 2 < bytes.size() &&
                                          IsLetter(static_cast<unsigned char>(bytes[at + 2]))))) {
      // Another tag: its attributes are read, so that a ">" inside a quoted value is passed.
      while (at < bytes.size() && !IsSpace(static_cast<unsigned char>(bytes[at])) &&
             bytes[at] != '>')
        ++at;
      // The name is passed and `at` is on white space or ">", or at the end, where the reader
      // gives nothing at once.
      AttributeReader reader(bytes, at);
      while (reader.Next()) {
      }
      if (at >= bytes.size()) return std::nullopt;
    } else if (bytes.compare(at, 2, "<!") == 0 || bytes.compare(at, 2, "</") == 0 ||
               bytes.compare(at, 2, "<?") == 0) {
      // A "</" gets here only when no letter follows it. These run to the next ">" whatever comes
      // between, quotes included.
      const std::size_t close = bytes.find('>', at + 2);
      if (close == std::string_view::npos) return std::nullopt;
      at = close;
    }
  }
  return std::nullopt;
}

ByteOrderMark DecideEncoding(std::string_view start,
                             const std::function<bool()>& whole_page_is_utf8) {
  if (std::optional<ByteOrderMark> mark = FindByteOrderMark(start)) return *mark;
  if (std::optional<PageEncoding> declared = PrescanForEncoding(start)) return {*declared, 0};
  // Reached only without a mark or a declaration. The function must hold a target then, as calling
  // an empty std::function throws.
  if (whole_page_is_utf8()) return {{PageEncoding::Kind::kUtf8, {}}, 0};
  return {{PageEncoding::Kind::kWindows1252, {}}, 0};
}

}  // namespace velmorin::text
