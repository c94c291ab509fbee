/*
 * Checks how bytes from a terminal become keys: one-byte strings for characters, and a NUL
 * followed by a scan code for extended keys. The tables of rows run through a helper that feeds
 * each input in pieces of several sizes and then whole, since the way bytes happen to arrive must
 * not change the keys. Expire stands for the time running out, so no test has to wait. Tests that
 * depend on when that happens, or on what is held meanwhile, drive a decoder by hand.
 */
#include "console/key_decoder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"

namespace velmorin::console {
namespace {

using namespace std::string_literals;
using Keys = std::vector<std::string>;

// Built from a list of characters, as a plain literal that begins with NUL would give an empty
// string.
std::string Ext(char scan) {
  return std::string{'\0', scan};
}
// Holds for F1 to F10, whose codes follow one another: F(3) is kScanF1 + 2. F11 and F12 have
// constants of their own.
std::string F(int n) {
  return Ext(static_cast<char>(kScanF1 + n - 1));
}
const std::string kEsc = "\x1b";
// Enter is CR and Backspace is BS whichever of their byte forms came in.
const std::string kEnter = "\r";
const std::string kBackspace = "\b";

// Stops at the first empty answer; bytes may still be held then, waiting for more input or for
// Expire.
Keys TakeAll(KeyDecoder& decoder) {
  Keys keys;
  while (auto key = decoder.TakeKey()) keys.push_back(*key);
  return keys;
}

// Feeds `input` in pieces of `piece` bytes, then lets the time run out.
Keys Decode(std::string_view input, std::size_t piece,
            text::TextEncoding encoding = text::TextEncoding::kUtf8) {
  KeyDecoder decoder(encoding);
  for (std::size_t at = 0; at < input.size(); at += piece) decoder.Feed(input.substr(at, piece));
  // Without this a lone ESC at the end of the input would stay held and give no key.
  decoder.Expire();
  return TakeAll(decoder);
}

// `expected` has to hold for every split of the input; cases that depend on when the time runs out
// belong in ExpiryBetweenPieces.
struct DecodeRow {
  const char* name;
  std::string input;
  Keys expected;
  text::TextEncoding encoding = text::TextEncoding::kUtf8;
};

void ExpectDecodedWholeAndInPieces(const DecodeRow& row) {
  SCOPED_TRACE(row.name);
  // Pieces of one byte cut each sequence at every possible place; the larger ones mix the end of
  // one sequence with the start of the next.
  for (std::size_t piece = 1; piece <= 7; ++piece) {
    SCOPED_TRACE(piece);
    EXPECT_EQ(Decode(row.input, piece, row.encoding), row.expected);
  }
  // A step longer than the input feeds it in one piece.
  EXPECT_EQ(Decode(row.input, row.input.size() + 1, row.encoding), row.expected);
}

TEST(KeyDecoderTest, ExtendedKeys) {
  // Some rows put several terminals' spellings of one key in a single input, so Keys(4, ...)
  // expects that key four times over.
  const DecodeRow rows[] = {
      {"CSI arrows",
       "\x1b[A\x1b[B\x1b[C\x1b[D",
       {Ext(kScanUp), Ext(kScanDown), Ext(kScanRight), Ext(kScanLeft)}},
      {"SS3 arrows",
       "\x1bOA\x1bOB\x1bOC\x1bOD",
       {Ext(kScanUp), Ext(kScanDown), Ext(kScanRight), Ext(kScanLeft)}},
      {"Home", "\x1b[H\x1b[1~\x1b[7~\x1bOH", Keys(4, Ext(kScanHome))},
      {"End", "\x1b[F\x1b[4~\x1b[8~\x1bOF", Keys(4, Ext(kScanEnd))},
      {"editing and page keys",
       "\x1b[2~\x1b[3~\x1b[5~\x1b[6~",
       {Ext(kScanInsert), Ext(kScanDelete), Ext(kScanPageUp), Ext(kScanPageDown)}},
      {"F1-F4 as SS3", "\x1bOP\x1bOQ\x1bOR\x1bOS", {F(1), F(2), F(3), F(4)}},
      {"F1-F5 with numbers",
       "\x1b[11~\x1b[12~\x1b[13~\x1b[14~\x1b[15~",
       {F(1), F(2), F(3), F(4), F(5)}},
      {"F1-F5 of the Linux console",
       "\x1b[[A\x1b[[B\x1b[[C\x1b[[D\x1b[[E",
       {F(1), F(2), F(3), F(4), F(5)}},
      {"F6-F12",
       "\x1b[17~\x1b[18~\x1b[19~\x1b[20~\x1b[21~\x1b[23~\x1b[24~",
       {F(6), F(7), F(8), F(9), F(10), Ext(kScanF11), Ext(kScanF12)}},
  };
  for (const DecodeRow& row : rows) ExpectDecodedWholeAndInPieces(row);
}

// Modified keys are the PC's extended keys of their own, which no question takes for the
// plain key.
TEST(KeyDecoderTest, ModifiedKeys) {
  // The modifier parameter is one more than a sum of Shift 1, Alt 2, Ctrl 4 and Meta 8. So 5 is
  // Ctrl, 3 is Alt, 7 is Alt with Ctrl (6 = 2 + 4), 6 is Ctrl with Shift, and 9 is Meta alone. An
  // ESC in front of a whole sequence has to give the same code as the Alt parameter: ESC ESC [A
  // and ESC [1;3A are both 0x98.
  const DecodeRow rows[] = {
      {"Ctrl+arrows",
       "\x1b[1;5D\x1b[1;5C\x1b[1;5A\x1b[1;5B",
       {Ext(115), Ext(116), Ext('\x8d'), Ext('\x91')}},
      {"Alt+arrows",
       "\x1b[1;3D\x1b[1;3C\x1b[1;3A\x1b[1;3B",
       {Ext('\x9b'), Ext('\x9d'), Ext('\x98'), Ext('\xa0')}},
      {"Shift+arrows are the arrows, as on the PC",
       "\x1b[1;2D\x1b[1;2A",
       {Ext(kScanLeft), Ext(kScanUp)}},
      {"Alt wins over Ctrl, Ctrl over Shift; Meta is Alt",
       "\x1b[1;7D\x1b[1;6D\x1b[1;9D",
       {Ext('\x9b'), Ext(115), Ext('\x9b')}},
      {"Ctrl with the editing keys",
       "\x1b[1;5H\x1b[1;5F\x1b[2;5~\x1b[3;5~\x1b[5;5~\x1b[6;5~",
       {Ext(119), Ext(117), Ext('\x92'), Ext('\x93'), Ext('\x84'), Ext(118)}},
      {"modified function keys",
       "\x1b[1;2P\x1b[1;5Q\x1b[15;3~\x1b[24;5~\x1bO2S",
       {Ext(0x54), Ext(0x5f), Ext(0x6c), Ext('\x8a'), Ext(0x57)}},
      {"a modifier alone in front of an SS3 letter", "\x1bO5D", {Ext(115)}},
      {"Alt as an ESC in front of a sequence",
       "\x1b\x1b[A\x1b\x1bOH\x1b\x1b[3~",
       {Ext('\x98'), Ext('\x97'), Ext('\xa3')}},
      {"unknown modifiers are none", "\x1b[1;1D\x1b[1;99D", {Ext(kScanLeft), Ext(kScanLeft)}},
  };
  for (const DecodeRow& row : rows) ExpectDecodedWholeAndInPieces(row);
}

// ESC and a character in one burst is Alt held with that key, never Esc.
TEST(KeyDecoderTest, AltWithACharacter) {
  // The codes belong to the key and not to the character, so x and Q need no Shift of their own.
  // Literals are split where a hex digit follows the escape, since \x1ba would be read as one
  // longer escape.
  const DecodeRow rows[] = {
      {"letters in either case",
       "\x1bx\x1bQ\x1b"
       "a\x1bm",
       {Ext(0x2d), Ext(0x10), Ext(0x1e), Ext(0x32)}},
      {"digits, - and =",
       "\x1b"
       "1\x1b"
       "0\x1b-\x1b=",
       {Ext(0x78), Ext('\x81'), Ext('\x82'), Ext('\x83')}},
      {"punctuation keys", "\x1b;\x1b'\x1b/\x1b]", {Ext(0x27), Ext(0x28), Ext(0x35), Ext(0x1b)}},
      {"Backspace, Tab and Enter", "\x1b\x7f\x1b\t\x1b\r", {Ext(0x0e), Ext('\xa5'), Ext(0x1c)}},
      {"a character without an Alt code is no key", "\x1b!\x1b~z", {"z"}},
      {"a control byte after ESC follows an Esc", "\x1b\x01", {kEsc, "\x01"}},
      {"a non-ASCII character after ESC follows an Esc", "\x1b\xc3\xa9", {kEsc, "\x82"}},
  };
  for (const DecodeRow& row : rows) ExpectDecodedWholeAndInPieces(row);
}

TEST(KeyDecoderTest, SequencesWithoutAKeyLeaveNoTrace) {
  // The plain letters around the sequences show that exactly the bytes of the sequence were
  // swallowed, neither more nor fewer. The key number 99999999999 does not fit in 32 bits and must
  // not turn into that of a known key. A control byte inside a sequence drops what came before it
  // and still counts as a key itself.
  const DecodeRow rows[] = {
      {"bracketed paste markers", "\x1b[200~x\x1b[201~", {"x"}},
      {"cursor position report", "\x1b[12;40Ra", {"a"}},
      {"private parameters", "\x1b[?1;2cb", {"b"}},
      {"unused key numbers", "\x1b[9~\x1b[16~\x1b[99999999999~\x1b[~c", {"c"}},
      {"Shift+Tab and unknown letters", "\x1b[Z\x1b[1;5E\x1bOx\x1bO5zd", {"d"}},
      {"Linux console form of no key", "\x1b[[Ze", {"e"}},
      {"a control byte breaks a sequence off", "\x1b[5\r\x1b[[\tf", {kEnter, "\t", "f"}},
  };
  for (const DecodeRow& row : rows) ExpectDecodedWholeAndInPieces(row);
}

TEST(KeyDecoderTest, SingleBytes) {
  // In \r\r\n\n the first CR stands alone, CR LF make one Enter and the last LF another: three in
  // all. The NUL row needs the `s` suffix, without which its input would be empty. The arrow,
  // house and face are the code page 437 glyphs of 0x1B, 0x7F and 0x01, so mapping them like
  // letters would produce control keys.
  const DecodeRow rows[] = {
      {"letters and Tab", "aZ\t~", {"a", "Z", "\t", "~"}},
      {"Backspace as DEL or BS", "\x7f\b", {kBackspace, kBackspace}},
      {"CR, CR LF and LF are one Enter each", "\r\r\n\n", {kEnter, kEnter, kEnter}},
      {"LF LF is two Enters", "\n\n", {kEnter, kEnter}},
      {"NUL is the extended Ctrl+@", "\0"s, {Ext(kScanNul)}},
      {"other control bytes are themselves", "\x01\x1a", {"\x01", "\x1a"}},
      {"ESC before ESC", "\x1b\x1b"s + "a", {kEsc, Ext(0x1e)}},
      {"ESC ESC before a control byte", "\x1b\x1b\x01", {kEsc, kEsc, "\x01"}},
      {"UTF-8 letter as its code page 437 byte", "é█\u00a0", {"\x82", "\xdb", "\xff"}},
      {"glyphs of control codes are no keys", "a←⌂☺b", {"a", "b"}},
      {"character code page 437 lacks", "€a", {"a"}},
      {"broken UTF-8",
       "\xc3"
       "a\x80\xff"
       "b",
       {"a", "b"}},
      {"single-byte locale passes high bytes",
       "\xc3\xa9\xff",
       {"\xc3", "\xa9", "\xff"},
       text::TextEncoding::kCp437},
      // The tests run in the C locale or C.UTF-8: no single byte beyond ASCII is a character there.
      {"another codeset drops the bytes it has no character for",
       "a\xf6\x94"
       "b",
       {"a", "b"},
       text::TextEncoding::kCodeset},
  };
  for (const DecodeRow& row : rows) ExpectDecodedWholeAndInPieces(row);
}

TEST(KeyDecoderTest, WhatIsHeldWhenTheTimeRunsOut) {
  // ESC with a single O or [ can be a complete Alt key and comes out as one. Anything longer falls
  // apart into Esc and the characters after it: ESC [1;5 gives five keys. The bytes of a cut UTF-8
  // character stand for no key and vanish.
  const DecodeRow rows[] = {
      {"lone ESC", "\x1b", {kEsc}},
      {"two ESCs", "\x1b\x1b", {kEsc, kEsc}},
      {"unfinished CSI", "\x1b[1;5", {kEsc, "[", "1", ";", "5"}},
      {"Alt+O, or an SS3 that never came", "\x1bO", {Ext(0x18)}},
      {"Alt+[, or a CSI that never came", "\x1b[", {Ext(0x1a)}},
      {"unfinished Linux form", "\x1b[[", {kEsc, "[", "["}},
      {"unfinished Alt sequence", "\x1b\x1b[", {kEsc, Ext(0x1a)}},
      {"unfinished UTF-8", "a\xe2\x96", {"a"}},
  };
  for (const DecodeRow& row : rows) ExpectDecodedWholeAndInPieces(row);
}

// The moments at which the time runs out change what the same bytes mean.
TEST(KeyDecoderTest, ExpiryBetweenPieces) {
  struct Row {
    const char* name;
    std::vector<std::string> pieces;  // the time runs out after each
    Keys expected;
  } const rows[] = {
      {"ESC, then a typed character", {"\x1b", "x"}, {kEsc, "x"}},
      {"ESC, then the rest of a sequence too late", {"\x1b", "[A"}, {kEsc, "[", "A"}},
      {"sequence completed in time", {"\x1b[1C"}, {Ext(kScanRight)}},
      {"LF long after CR is another Enter", {"\r", "\n"}, {kEnter, kEnter}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    KeyDecoder decoder(text::TextEncoding::kUtf8);
    Keys keys;
    for (const std::string& piece : row.pieces) {
      decoder.Feed(piece);
      // Called after every piece, not just at the end: "[A" then finds no ESC held before it and
      // is two typed characters instead of the Up arrow.
      decoder.Expire();
      for (std::string& key : TakeAll(decoder)) keys.push_back(key);
    }
    EXPECT_EQ(keys, row.expected);
  }
}

TEST(KeyDecoderTest, PrefixWaitsForMoreBytes) {
  KeyDecoder decoder(text::TextEncoding::kUtf8);
  decoder.Feed("\x1b");
  EXPECT_EQ(decoder.TakeKey(), std::nullopt);
  decoder.Feed("[1;");
  EXPECT_EQ(decoder.TakeKey(), std::nullopt);
  // ESC, [, 1 and ; are held, as nothing can be told before the final letter.
  EXPECT_EQ(decoder.HeldBytes(), 4u);
  decoder.Feed("1D");
  // The sequence is now ESC [1;1D, and modifier 1 means none, so this is the plain Left key.
  EXPECT_EQ(TakeAll(decoder), Keys{Ext(kScanLeft)});
  EXPECT_EQ(decoder.HeldBytes(), 0u);
}

// While the terminal's answer about its cursor is awaited, a report is that answer, even one
// that reads as a key; the next one is a key again.
TEST(KeyDecoderTest, AnAwaitedCursorReportIsNoKey) {
  for (std::size_t piece = 1; piece <= 8; ++piece) {
    SCOPED_TRACE(piece);
    KeyDecoder decoder(text::TextEncoding::kUtf8);
    decoder.ExpectCursorReport();
    // The same bytes twice: ESC [1;5R is a report of row 1, column 5, but also Ctrl+F3. The first
    // is swallowed as the awaited answer, the second gives the key 0x60.
    const std::string input = "a\x1b[1;5Rb\x1b[1;5R";
    for (std::size_t at = 0; at < input.size(); at += piece) decoder.Feed(input.substr(at, piece));
    EXPECT_EQ(TakeAll(decoder), (Keys{"a", "b", Ext(0x60)}));
    EXPECT_FALSE(decoder.CursorReportExpected());
  }
  // Esc pressed just before the answer came: still Esc once the time runs out.
  KeyDecoder decoder(text::TextEncoding::kUtf8);
  decoder.ExpectCursorReport();
  decoder.Feed("\x1b");
  decoder.Feed("\x1b[5;1R");
  // The report is gone, but the ESC before it is still held, as it could yet begin a sequence.
  EXPECT_EQ(TakeAll(decoder), Keys{});
  decoder.Expire();
  EXPECT_EQ(TakeAll(decoder), Keys{kEsc});
}

TEST(KeyDecoderTest, OverlongSequenceIsSkippedWithoutGrowing) {
  KeyDecoder decoder(text::TextEncoding::kUtf8);
  decoder.Feed("\x1b[");
  for (int i = 0; i < 10000; ++i) {
    decoder.Feed("1;");
    // Checked after each feed, so the bound holds all along the 20000 parameter bytes and not just
    // at the end.
    ASSERT_LE(decoder.HeldBytes(), KeyDecoder::kMaxHeldBytes);
  }
  // The ~ ends the sequence being skipped, so x is the first byte to count as a key.
  decoder.Feed("~x");
  EXPECT_EQ(TakeAll(decoder), Keys{"x"});

  // The time running out ends the skipping: later digits are typed ones.
  decoder.Feed("\x1b[" + std::string(100, '2'));
  decoder.Expire();
  decoder.Feed("34");
  // None of the 100 digits comes out: a sequence too long to hold is dropped, unlike a short
  // unfinished one, which comes back as typed characters.
  EXPECT_EQ(TakeAll(decoder), (Keys{"3", "4"}));
}

// Random bytes rich in sequence material: however split, the same keys, all well formed, a
// bounded hold, and nothing left once the time runs out.
TEST(KeyDecoderTest, GarbageNeverStallsOrLeaks) {
  // ESC and [ are repeated to make sequences likelier, and the `s` suffix keeps the NUL and what
  // follows it in the alphabet.
  const std::string alphabet =
      "\x1b\x1b\x1b[[O~;1234567890ABCDHFPSZ\r\n\x7f\xc3\xa9\xe2\x96\x88\xff\0 a"s;
  // A fixed seed gives the same input on each run, so a failing round can be repeated.
  std::mt19937 random(20240601);
  for (int round = 0; round < 50; ++round) {
    std::string input;
    for (int i = 0; i < 2000; ++i) input.push_back(alphabet[random() % alphabet.size()]);
    KeyDecoder decoder(text::TextEncoding::kUtf8);
    for (std::size_t at = 0; at < input.size();) {
      const std::size_t piece = 1 + random() % 9;
      // substr cuts the last piece to what is left, so `at` may step past the end without harm.
      decoder.Feed(std::string_view(input).substr(at, piece));
      ASSERT_LE(decoder.HeldBytes(), KeyDecoder::kMaxHeldBytes);
      at += piece;
    }
    decoder.Expire();
    EXPECT_EQ(decoder.HeldBytes(), 0u);
    const Keys keys = TakeAll(decoder);
    // The same bytes fed in one piece serve as the reference, so no expected keys have to be
    // written down for random input.
    EXPECT_EQ(keys, Decode(input, input.size())) << "round " << round;
    for (const std::string& key : keys) {
      // A key is one byte, or a NUL and a scan code; a lone NUL passes here as a single byte.
      const bool well_formed = key.size() == 1 || (key.size() == 2 && key[0] == '\0');
      ASSERT_TRUE(well_formed) << "round " << round;
    }
  }
}

}  // namespace
}  // namespace velmorin::console
