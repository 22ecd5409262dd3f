// Code page 437 as the local terminal shows it.
#include "screen/cp437.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

struct GlyphCase {
  uint8_t byte;
  const char* utf8;
};

// Rows checked by eye against the PC character chart: the low glyphs, ASCII, the house, the
// accented letters, shades, every kind of box line and corner, blocks, Greek and maths.
constexpr GlyphCase kGlyphs[] = {
    {0x00, " "},  {0x01, "☺"}, {0x02, "☻"}, {0x03, "♥"},  {0x04, "♦"}, {0x05, "♣"},
    {0x06, "♠"},  {0x07, "•"}, {0x08, "◘"}, {0x09, "○"},  {0x0A, "◙"}, {0x0B, "♂"},
    {0x0C, "♀"},  {0x0D, "♪"}, {0x0E, "♫"}, {0x0F, "☼"},  {0x10, "►"}, {0x11, "◄"},
    {0x12, "↕"},  {0x13, "‼"}, {0x14, "¶"}, {0x15, "§"},  {0x16, "▬"}, {0x17, "↨"},
    {0x18, "↑"},  {0x19, "↓"}, {0x1A, "→"}, {0x1B, "←"},  {0x1C, "∟"}, {0x1D, "↔"},
    {0x1E, "▲"},  {0x1F, "▼"}, {0x20, " "}, {0x41, "A"},  {0x7E, "~"}, {0x7F, "⌂"},
    {0x80, "Ç"},  {0x81, "ü"}, {0x8E, "Ä"}, {0x9A, "Ü"},  {0x9E, "₧"}, {0x9F, "ƒ"},
    {0xA8, "¿"},  {0xA9, "⌐"}, {0xAE, "«"}, {0xB0, "░"},  {0xB1, "▒"}, {0xB2, "▓"},
    {0xB3, "│"},  {0xB4, "┤"}, {0xB5, "╡"}, {0xB6, "╢"},  {0xB7, "╖"}, {0xBA, "║"},
    {0xBB, "╗"},  {0xBC, "╝"}, {0xBF, "┐"}, {0xC0, "└"},  {0xC1, "┴"}, {0xC2, "┬"},
    {0xC3, "├"},  {0xC4, "─"}, {0xC5, "┼"}, {0xC8, "╚"},  {0xC9, "╔"}, {0xCA, "╩"},
    {0xCB, "╦"},  {0xCC, "╠"}, {0xCD, "═"}, {0xCE, "╬"},  {0xD1, "╤"}, {0xD8, "╪"},
    {0xD9, "┘"},  {0xDA, "┌"}, {0xDB, "█"}, {0xDC, "▄"},  {0xDD, "▌"}, {0xDE, "▐"},
    {0xDF, "▀"},  {0xE0, "α"}, {0xE1, "ß"}, {0xE3, "π"},  {0xE6, "µ"}, {0xEA, "Ω"},
    {0xEC, "∞"},  {0xF0, "≡"}, {0xF1, "±"}, {0xF8, "°"},  {0xF9, "∙"}, {0xFA, "·"},
    {0xFB, "√"},  {0xFC, "ⁿ"}, {0xFD, "²"}, {0xFE, "■"},  {0xFF, "\u00A0"},
};

TEST(Cp437, GlyphsOfTheCharacterChart) {
  for (const GlyphCase& glyph : kGlyphs) {
    EXPECT_EQ(Cp437ToUtf8(glyph.byte), glyph.utf8) << "byte " << int(glyph.byte);
  }
}

TEST(Cp437, PrintableAsciiIsItself) {
  for (int byte = 0x20; byte < 0x7F; ++byte) {
    EXPECT_EQ(Cp437ToUtf8(static_cast<uint8_t>(byte)), std::string(1, static_cast<char>(byte)));
  }
}

// Each byte but 0 has a glyph of its own, so that a captured terminal screen reads back into
// the bytes that were drawn.
TEST(Cp437, EveryByteReadsBack) {
  std::set<std::string> seen;
  for (int byte = 1; byte < 256; ++byte) {
    const std::string utf8 = Cp437ToUtf8(static_cast<uint8_t>(byte));
    EXPECT_TRUE(seen.insert(utf8).second) << "byte " << byte << " shares its glyph";
    EXPECT_EQ(Utf8ToCp437(utf8), byte);
    EXPECT_EQ(Cp437ToUnicode(static_cast<uint8_t>(byte)) >= 0x80, utf8.size() > 1);
  }
  EXPECT_EQ(Utf8ToCp437(" "), 0x20);
  EXPECT_EQ(Utf8ToCp437("€"), -1);
  EXPECT_EQ(Utf8ToCp437("ab"), -1);
  EXPECT_EQ(Utf8ToCp437(""), -1);
}

// A text a host wrote in UTF-8 comes out in code page 437; anything that is not UTF-8 with a
// byte above 127 is code page 437 already and stays byte for byte.
TEST(Cp437, TextInUtf8BecomesCodePage437) {
  const struct {
    const char* what;
    std::string text, expected;
  } cases[] = {
      {"umlauts and sharp s", "J\xC3\xBCrgen Gr\xC3\xB6\xC3\x9F" "e", "J\x81rgen Gr\x94\xE1" "e"},
      {"three-byte glyphs", "\xE2\x96\x91\xE2\x88\x9E", "\xB0\xEC"},
      {"no glyph in code page 437", "\xC5\x81ukasz \xE2\x82\xAC", "?ukasz ?"},
      {"a four-byte character", "A\xF0\x9F\x98\x80" "B", "A?B"},
      {"glyphs of the control range", "\xE2\x98\xBA\xE2\x8C\x82", "??"},
      {"ASCII controls are left to the caller", "J\xC3\xBC\x1b[2J", "J\x81\x1b[2J"},
      {"ASCII alone", "Ann Smith\x01", "Ann Smith\x01"},
      {"code page 437 bytes", "J\x81rgen Gr\x94\xE1" "e", "J\x81rgen Gr\x94\xE1" "e"},
      {"a sequence cut short", "Gr\xC3", "Gr\xC3"},
      {"an overlong form", "\xC0\xAF\xC3\xBC", "\xC0\xAF\xC3\xBC"},
      {"a surrogate", "\xED\xA0\x80\xC3\xBC", "\xED\xA0\x80\xC3\xBC"},
      {"past U+10FFFF", "\xF4\x90\x80\x80", "\xF4\x90\x80\x80"},
      {"a lone continuation byte", "\xC3\xBC\xBC", "\xC3\xBC\xBC"},
      {"empty", "", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(TextInCp437(c.text), c.expected) << c.what;
}

// Every byte above 127 written as its glyph in UTF-8 comes back as that byte.
TEST(Cp437, EveryUpperGlyphInUtf8ComesBackAsItsByte) {
  for (int byte = 128; byte < 256; ++byte)
    EXPECT_EQ(TextInCp437(Cp437ToUtf8(static_cast<uint8_t>(byte))),
              std::string(1, static_cast<char>(byte)))
        << "byte " << byte;
}

}  // namespace
