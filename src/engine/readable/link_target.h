#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace velmorin::readable {

// The target of a link as the list of references shows it: the href's value with what the URL
// parser drops dropped (C0 controls and spaces at either end, tabs and line feeds anywhere),
// then every byte that cannot stand in a URL as it is (the other controls, space, DEL and all
// outside ASCII, the page's UTF-8 included) percent-encoded, so that the target is ASCII in
// either text and can be copied as it is shown. Appended to `out`.
void AppendCleanTarget(std::string_view href, std::string& out);
// The href without what the URL parser drops at either end, and the first byte from `from` on
// that the cleaning changes (or its size): where there is none, the trimmed href is the clean
// target as it stands.
std::string_view TrimmedTarget(std::string_view href);
std::size_t FirstToClean(std::string_view trimmed, std::size_t from);

// Whether a cleaned target is listed: not empty (the page itself), not an anchor in the page
// ("#..."), not a script ("javascript:" in any case).
bool IsListedTarget(std::string_view cleaned);

// `reference` resolved against `base` as RFC 3986 resolves a reference (strictly: a scheme of
// its own makes a reference absolute), appended to `out`. A base without a scheme still gives
// its path, its query and its authority to what it resolves.
void AppendResolvedTarget(std::string_view reference, std::string_view base, std::string& out);

}  // namespace velmorin::readable
