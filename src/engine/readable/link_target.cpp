/*
 * Turns a link's href into the ASCII text that a reference list shows, and resolves one reference
 * against a base. AppendCleanTarget trims the href, copies the runs that FirstToClean finds
 * unchanged and drops or escapes the byte that ends each run; IsListedTarget then judges such a
 * cleaned text. AppendResolvedTarget cuts both references with Split, picks each part from one or
 * the other, and has Recompose write the result. Parts holds views, so the texts it was cut from
 * must outlive it. Results are appended, so whatever `out` already holds stays in front.
 */
#include "engine/readable/link_target.h"

#include <cstddef>
#include <cstdint>

#include "engine/byte_search.h"

namespace velmorin::readable {
namespace {

// The cast matters where char is signed: a UTF-8 byte such as 0xC3 would be negative there,
// compare below 0x20 and be trimmed away.
bool IsC0OrSpace(char c) {
  return static_cast<unsigned char>(c) <= 0x20;
}

bool IsAsciiAlpha(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool IsSchemeByte(char c) {
  return IsAsciiAlpha(c) || (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
}

char LowerAscii(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// A reference cut into its five parts; an absent part is not an empty one ("?" alone has an
// empty query).
struct Parts {
  std::string_view scheme;
  std::string_view authority;
  std::string_view path;
  std::string_view query;
  std::string_view fragment;
  bool has_scheme = false;
  bool has_authority = false;
  bool has_query = false;
  bool has_fragment = false;
};

// The order of the cuts decides who owns a delimiter: the fragment goes first, then the query, so
// "a?b#c?d" gives the path "a", the query "b" and the fragment "c?d". A ":" or "/" inside a query
// or fragment can then no longer be taken for a scheme's or a path's.
Parts Split(std::string_view reference) {
  Parts parts;
  if (const std::size_t hash = reference.find('#'); hash != std::string_view::npos) {
    parts.has_fragment = true;
    parts.fragment = reference.substr(hash + 1);
    reference = reference.substr(0, hash);
  }
  if (const std::size_t question = reference.find('?'); question != std::string_view::npos) {
    parts.has_query = true;
    parts.query = reference.substr(question + 1);
    reference = reference.substr(0, question);
  }
  // A scheme is a letter, then letters, digits, "+", "-", "." up to the first ":"; before any
  // "/", so "a/b:c" is a path.
  if (!reference.empty() && IsAsciiAlpha(reference.front())) {
    std::size_t i = 1;
    while (i < reference.size() && IsSchemeByte(reference[i])) ++i;
    if (i < reference.size() && reference[i] == ':') {
      parts.has_scheme = true;
      parts.scheme = reference.substr(0, i);
      reference.remove_prefix(i + 1);
    }
  }
  if (reference.starts_with("//")) {
    reference.remove_prefix(2);
    // "?" and "#" are already cut off, so a "/" or the end is all that can end the authority. The
    // path keeps that "/"; "//h" alone leaves the path empty.
    const std::size_t slash = reference.find('/');
    parts.has_authority = true;
    parts.authority = reference.substr(0, slash);
    reference = slash == std::string_view::npos ? std::string_view() : reference.substr(slash);
  }
  parts.path = reference;
  return parts;
}

// The path with its "." and ".." segments taken out, as a path resolves them.
std::string WithoutDotSegments(std::string_view input) {
  // Each round shortens the input, so the loop ends. "/a/b/../c" moves "/a" and "/b" to the
  // output, then "/../c" becomes "/c" and cuts the output back to "/a", which gives "/a/c".
  std::string output;
  while (!input.empty()) {
    if (input.starts_with("../")) {
      input.remove_prefix(3);
    } else if (input.starts_with("./") || input.starts_with("/./")) {
      input.remove_prefix(2);  // "/./" leaves its "/"
    } else if (input == "/.") {
      input = "/";
    } else if (input.starts_with("/../") || input == "/..") {
      // A closing "/.." leaves a "/", so that "/a/b/.." ends as the directory "/a/".
      input = input.size() == 3 ? std::string_view("/") : input.substr(3);
      const std::size_t last = output.rfind('/');
      // With no segment left to take back the output becomes empty, so extra ".." stop at the
      // root: "/../../c" gives "/c".
      output.resize(last == std::string::npos ? 0 : last);
    } else if (input == "." || input == "..") {
      input = {};
    } else {
      // The first segment, with the "/" before it, moves to the output.
      const std::size_t end = input.find('/', 1);
      const std::size_t length = end == std::string_view::npos ? input.size() : end;
      output.append(input.substr(0, length));
      input.remove_prefix(length);
    }
  }
  return output;
}

// A relative path put after the base's directory.
std::string Merged(const Parts& base, std::string_view path) {
  std::string merged;
  // Without this "/" a relative path would run straight into the authority. Otherwise the base's
  // path is kept up to its last "/": "/a/b" and "c" give "/a/c", and a base path with no "/" adds
  // nothing.
  if (base.has_authority && base.path.empty()) {
    merged = "/";
  } else if (const std::size_t slash = base.path.rfind('/'); slash != std::string_view::npos) {
    merged = base.path.substr(0, slash + 1);
  }
  merged += path;
  return merged;
}

// The delimiters follow the has_ flags and not whether a part is empty, so a lone "?" or "#"
// survives being split and put together again.
void Recompose(const Parts& parts, std::string_view path, std::string& out) {
  if (parts.has_scheme) {
    out += parts.scheme;
    out += ':';
  }
  if (parts.has_authority) {
    out += "//";
    out += parts.authority;
  }
  out += path;
  if (parts.has_query) {
    out += '?';
    out += parts.query;
  }
  if (parts.has_fragment) {
    out += '#';
    out += parts.fragment;
  }
}

}  // namespace

std::string_view TrimmedTarget(std::string_view href) {
  while (!href.empty() && IsC0OrSpace(href.front())) href.remove_prefix(1);
  while (!href.empty() && IsC0OrSpace(href.back())) href.remove_suffix(1);
  return href;
}

// The word test sets the high bit of each byte that needs cleaning, and the byte test given beside
// it must pick the same bytes, or the answer would depend on which of the two examined a byte.
// Bytes from 0x80 on are caught by their own high bit, as the sums see just the low seven. `from`
// may equal the size, which is then the result.
std::size_t FirstToClean(std::string_view trimmed, std::size_t from) {
  constexpr std::uint64_t kOnes = 0x0101010101010101ull;
  constexpr std::uint64_t kLows = 0x7F7F7F7F7F7F7F7Full;
  constexpr std::uint64_t kHighs = 0x8080808080808080ull;
  // Each byte's low seven bits plus 0x5F stay below 0x80 exactly where they are 0x20 or less,
  // plus 1 reach it exactly where they are 0x7F; no sum carries into the next byte.
  const auto to_clean = [](std::uint64_t word) {
    const std::uint64_t low = word & kLows;
    return (word & kHighs) | (~(low + 0x5F * kOnes) & kHighs) | ((low + kOnes) & kHighs);
  };
  const auto* const begin = reinterpret_cast<const unsigned char*>(trimmed.data());
  const unsigned char* const found =
      engine::FindFirstByWords(begin + from, begin + trimmed.size(), to_clean,
                               [](unsigned char b) { return b <= 0x20 || b >= 0x7F; });
  return static_cast<std::size_t>(found - begin);
}

void AppendCleanTarget(std::string_view href, std::string& out) {
  href = TrimmedTarget(href);
  constexpr std::string_view kHex = "0123456789ABCDEF";
  // Most targets are clean: they go in runs, not a byte at a time.
  for (std::size_t done = 0; done < href.size();) {
    const std::size_t change = FirstToClean(href, done);
    out.append(href, done, change - done);
    if (change == href.size()) break;
    const char c = href[change];
    // Tabs and line breaks vanish without a trace; any other byte found here becomes three
    // characters, so a space inside gives "%20" and 0xE9 gives "%E9". "%" itself is not among the
    // bytes found, so escapes already in the href are not escaped twice.
    if (c != '\t' && c != '\n' && c != '\r') {
      const auto b = static_cast<unsigned char>(c);
      const char encoded[] = {'%', kHex[b >> 4], kHex[b & 0x0F]};
      out.append(encoded, sizeof encoded);
    }
    done = change + 1;
  }
}

// Expects the output of AppendCleanTarget: a tab inside the scheme or a space before it would
// otherwise defeat the comparison by position. A text shorter than the prefix cannot be a script
// and is listed.
bool IsListedTarget(std::string_view cleaned) {
  if (cleaned.empty() || cleaned.front() == '#') return false;
  constexpr std::string_view kScript = "javascript:";
  if (cleaned.size() < kScript.size()) return true;
  for (std::size_t i = 0; i < kScript.size(); ++i) {
    if (LowerAscii(cleaned[i]) != kScript[i]) return true;
  }
  return false;
}

// `out` must not own the text that `reference` or `base` views, since appending may move its
// buffer while the parts still point into it.
void AppendResolvedTarget(std::string_view reference, std::string_view base, std::string& out) {
  const Parts r = Split(reference);
  const Parts b = Split(base);
  Parts t;
  std::string path;
  if (r.has_scheme) {
    t = r;
    path = WithoutDotSegments(r.path);
  } else {
    t.has_scheme = b.has_scheme;
    t.scheme = b.scheme;
    if (r.has_authority) {
      t.has_authority = true;
      t.authority = r.authority;
      path = WithoutDotSegments(r.path);
      t.has_query = r.has_query;
      t.query = r.query;
    } else {
      t.has_authority = b.has_authority;
      t.authority = b.authority;
      // An empty path means the base's own document: its path is taken as it stands, and its query
      // too unless the reference has one. "#top" against "/a?x" gives "/a?x#top", and "?y" gives
      // "/a?y".
      if (r.path.empty()) {
        path = b.path;
        t.has_query = r.has_query || b.has_query;
        t.query = r.has_query ? r.query : b.query;
      } else {
        // For the base path "/a/b", "../c" is merged to "/a/../c" and comes out as "/c". A path
        // that begins with "/" replaces the base's path whole.
        path = WithoutDotSegments(r.path.front() == '/' ? std::string(r.path) : Merged(b, r.path));
        t.has_query = r.has_query;
        t.query = r.query;
      }
    }
  }
  // The fragment comes from the reference in every case; the base's is dropped.
  t.has_fragment = r.has_fragment;
  t.fragment = r.fragment;
  Recompose(t, path, out);
}

}  // namespace velmorin::readable
