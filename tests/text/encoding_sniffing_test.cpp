/*
 * Checks how the encoding of a page is found from its first bytes: by a byte order mark, by a
 * declaration in a meta tag, or else by a guess. The first two tests try the mark and the
 * declaration alone; the last runs the whole decision, with a callback that answers for the page's
 * validity as UTF-8 and counts how often it is asked.
 */
#include "text/encoding_sniffing.h"

#include <gtest/gtest.h>

#include <string>

#include "text/encoding_indexes.h"

namespace velmorin::text {
namespace {

using Kind = PageEncoding::Kind;

TEST(EncodingSniffingTest, ByteOrderMarks) {
  // The x ends the hex escape, not being a hex digit, and shows that the length covers the mark
  // alone: three of the four bytes.
  EXPECT_EQ(FindByteOrderMark("\xEF\xBB\xBFx")->length, 3u);
  EXPECT_EQ(FindByteOrderMark("\xFE\xFFx")->encoding.kind, Kind::kUtf16Be);
  EXPECT_EQ(FindByteOrderMark("\xFF\xFEx")->encoding.kind, Kind::kUtf16Le);
  // Two of the three bytes of the UTF-8 mark are not a mark.
  EXPECT_FALSE(FindByteOrderMark("\xEF\xBB"));
}

TEST(EncodingSniffingTest, DeclarationsFoundAsBrowsersFindThem) {
  const PageEncoding utf8{Kind::kUtf8, {}}, windows1252{Kind::kWindows1252, {}};
  const PageEncoding koi8{Kind::kSingleByte, SingleByteIndexNamed("KOI8-R")};
  const struct {
    const char* name;
    std::string start;
    // Empty when no declaration counts; the prescan itself makes no guess.
    std::optional<PageEncoding> expected;
  } rows[] = {
      {"meta charset", "<!DOCTYPE html><html><head><meta charset=\"utf-8\">", utf8},
      {"unquoted, any case", "<META CHARSET=KOI8-R>", koi8},
      {"http-equiv with content",
       "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=koi8-r\">", koi8},
      {"content before http-equiv",
       "<meta content='text/html;charset=\"koi8-r\"' http-equiv=content-type>", koi8},
      {"content without http-equiv counts for nothing",
       "<meta content=\"text/html; charset=koi8-r\">", std::nullopt},
      {"the first of a repeated attribute counts", "<meta charset=koi8-r charset=utf-8>", koi8},
      {"a meta inside a comment is skipped", "<!-- <meta charset=koi8-r> --><meta charset=utf-8>",
       utf8},
      {"a comment may end at once", "<!--><meta charset=koi8-r>", koi8},
      {"a \">\" inside a quoted value of another tag",
       "<a title='>'<meta charset=koi8-r>'><meta charset=utf-8>", utf8},
      {"an unknown label, then a known one", "<meta charset=nonsense><meta charset=koi8-r>", koi8},
      {"UTF-16 declared means UTF-8", "<meta charset=utf-16le>", utf8},
      {"x-user-defined means Windows-1252", "<meta charset=x-user-defined>", windows1252},
      {"<metadata> is not a meta tag", "<metadata charset=koi8-r>", std::nullopt},
      {"only the first 1,024 bytes count", std::string(1024, ' ') + "<meta charset=koi8-r>",
       std::nullopt},
      {"a declaration cut by the 1,024th byte counts for nothing",
       std::string(1000, ' ') + "<meta charset=\"koi8-r" + std::string(40, ' ') + "\">",
       std::nullopt},
  };
  // In the last row the label ends at byte 1,021, but its closing quote is byte 1,062, past the
  // limit. The value is therefore unfinished and is not used, though the whole label was seen.
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(PrescanForEncoding(row.start), row.expected);
  }
}

TEST(EncodingSniffingTest, TheDecisionInItsOrder) {
  // Counts the calls of both callbacks, to show when the decision needs the guess.
  int asked = 0;
  const auto valid = [&] {
    ++asked;
    return true;
  };
  const auto invalid = [&] {
    ++asked;
    return false;
  };
  // The mark wins over the declaration: the page says utf-8 and is still read as UTF-16.
  EXPECT_EQ(DecideEncoding("\xFF\xFE<meta charset=utf-8>", invalid).encoding.kind, Kind::kUtf16Le);
  EXPECT_EQ(DecideEncoding("<meta charset=koi8-r>", invalid).encoding.single_byte,
            SingleByteIndexNamed("KOI8-R"));
  // A mark or a known label settles the matter, so the validity check must not have run yet.
  EXPECT_EQ(asked, 0);
  EXPECT_EQ(DecideEncoding("<html>", valid).encoding.kind, Kind::kUtf8);
  EXPECT_EQ(DecideEncoding("<html>", invalid).encoding.kind, Kind::kWindows1252);
  // A label nobody knows falls back to the guess.
  EXPECT_EQ(DecideEncoding("<meta charset=x-mac-ukrainian-nope>", invalid).encoding.kind,
            Kind::kWindows1252);
  // One call for each of the three guesses above, the unknown label included.
  EXPECT_EQ(asked, 3);
}

}  // namespace
}  // namespace velmorin::text
