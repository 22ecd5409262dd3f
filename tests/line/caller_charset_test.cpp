// The caller's line in UTF-8: the door's code page 437 out as glyphs, the caller's typing back.
#include "line/caller_charset.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/line/split_feed.h"

namespace {

using namespace std::string_literals;

// A fresh encoder for each call, so that no ESC or half sequence from an earlier case changes how
// this one's bytes are read.
std::string Encoded(std::string_view cp437) {
  Utf8Encoder encoder;
  std::string utf8;
  encoder.Encode(cp437, utf8);
  return utf8;
}

std::string Decoded(std::string_view utf8) {
  Utf8Decoder decoder;
  std::string cp437;
  decoder.Decode(utf8, cp437);
  return cp437;
}

// One table row for either direction: kEncoded has code page 437 in `in` and UTF-8 in `out`,
// kDecoded the reverse.
struct Case {
  const char* name;
  std::string in;
  std::string out;
};

// Literals are split after some hex escapes, as in "\x1b" "c", because a hex escape takes every
// hex digit that follows. In EscapeAndAControlByte the ESC claims the first 0x10, which leaves
// unchanged; only the second becomes a glyph.
const Case kEncoded[] = {
    {"HoleGlyphs", "\x10\x11\x1e\x1f\x15", "►◄▲▼§"},
    {"OtherLowGlyphs", "\x01\x0b\x0c\x0e\x1a", "☺♂♀♫→"},
    {"HouseAndUpperHalf", "\x7f\x80\xb0\xc9\xdb\xe1\xff", "⌂Ç░╔█ß\u00A0"},
    {"AsciiAsItIs", "Tevoran 9 holes!", "Tevoran 9 holes!"},
    {"ControlsKeepTheirMeaning", "\0\a\b\t\n\r"s, "\0\a\b\t\n\r"s},
    {"ScreenSequencesUntouched", "\x1b[1;31m\x10\x1b[5;10H\xdb", "\x1b[1;31m►\x1b[5;10H█"},
    {"PrivateAndIntermediateBytes", "\x1b[?25l\x1b[0 q\x1e", "\x1b[?25l\x1b[0 q▲"},
    {"EscapeAndOneByte", "\x1b" "c\x1b" "7\x01", "\x1b" "c\x1b" "7☺"},
    {"EscapeAndAControlByte", "\x1b\x10\x10", "\x1b\x10►"},
    // A control byte inside a control sequence breaks it off; an ESC there starts a new one.
    {"BrokenSequence", "\x1b[1\x10\x1b[2J\x11", "\x1b[1►\x1b[2J◄"},
};

TEST(Utf8Encoder, SendsGlyphsAndKeepsSequences) {
  for (const Case& c : kEncoded) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Encoded(c.in), c.out);
  }
}

// No byte of the door's text reaches the caller as a control byte it did not mean.
TEST(Utf8Encoder, OnlyTheKeptControlsLeaveAsControls) {
  // The s suffix keeps the leading NUL; as a plain C string this would end there and be empty.
  const std::string kept = "\0\a\b\t\n\r\x1b"s;
  for (int byte = 0; byte < 256; ++byte) {
    const std::string utf8 = Encoded(std::string(1, static_cast<char>(byte)));
    const bool keeps = kept.find(static_cast<char>(byte)) != std::string::npos;
    // A glyph takes at least two bytes in UTF-8, so its size alone rules it out: 0x10 leaves as E2
    // 96 BA. 0x7F is named separately because it is a control that lies above 0x20.
    const bool control = utf8.size() == 1 && (static_cast<uint8_t>(utf8[0]) < 0x20 || byte == 0x7F);
    EXPECT_EQ(control, keeps) << "byte " << byte << " went out as " << utf8;
  }
}

TEST(Utf8Codec, EveryByteComesBack) {
  for (int byte = 0; byte < 256; ++byte) {
    const std::string cp437(1, static_cast<char>(byte));
    EXPECT_EQ(Decoded(Encoded(cp437)), cp437) << "byte " << byte;
  }
  // And all of them in one stream, with no ESC to start a sequence.
  std::string text;
  for (int byte = 0; byte < 256; ++byte) {
    if (byte != 0x1B) text += static_cast<char>(byte);
  }
  EXPECT_EQ(Decoded(Encoded(text)), text);
}

// Bad input costs only its own bytes. In CutShortByALeadByte the lone E2 is dropped, C3 A9 gives
// 0x82, the unfinished F0 9F is dropped and E2 96 BA gives 0x10. The closing "k" in other rows
// shows that decoding picks up again right after the rejected bytes.
const Case kDecoded[] = {
    {"Ascii", "q y\r\x1b[A\x7f", "q y\r\x1b[A\x7f"},
    {"UpperGlyphs", "éÇ█ß±\u00A0", "\x82\x80\xdb\xe1\xf1\xff"},
    {"LowGlyphsAndHouse", "☺►§▼⌂", "\x01\x10\x15\x1f\x7f"},
    {"CharactersThePcLacks", "a€ā😀✓b", "ab"},
    {"StrayContinuations", "a\x80\xbf" "b\xc3\xa9\xa9", "ab\x82"},
    {"CutShortByAscii", "\xe2\x96x\xba\xc3y", "xy"},
    {"CutShortByALeadByte", "\xe2\xc3\xa9\xf0\x9f\xe2\x96\xba", "\x82\x10"},
    {"Overlong", "\xc0\xaf\xc1\x81\xe0\x81\x81\xe0\x80\xaf\xf0\x80\x80\xaf" "k", "k"},
    {"Surrogates", "\xed\xa0\x80\xed\xbf\xbf" "k", "k"},
    {"BeyondUnicode", "\xf4\x90\x80\x80\xf5\x80\x80\x80\xfe\xff" "k", "k"},
    // A blank decodes to 32, never to 0, which shows as a blank too.
    {"Blank", " ", " "},
};

TEST(Utf8Decoder, TakesWhatThePcHasAndDropsTheRest) {
  for (const Case& c : kDecoded) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Decoded(c.in), c.out);
  }
}

TEST(Utf8Encoder, SameInEveryCut) {
  // Some cuts fall between an ESC and its next byte or inside a control sequence, so the encoder
  // has to carry its place from one call to the next.
  ExpectSameInEveryCut("a\x1b[1;31m\x10\x1b[5;10H\xdb\x1b" "c\x1e\r\n\x1b[?25h\x15\x1b\x10\x10",
                       [](const std::vector<std::string_view>& pieces) {
                         Utf8Encoder encoder;
                         std::string utf8;
                         for (const std::string_view piece : pieces) encoder.Encode(piece, utf8);
                         return utf8;
                       });
}

TEST(Utf8Decoder, SameInEveryCut) {
  // Here cuts also split characters and malformed runs: E2 96 may end one piece and the C3 that
  // breaks it off begin the next.
  ExpectSameInEveryCut("aé►😀\x80\xe2\x96\xc3\xa9\xed\xa0\x80▼\xf4\x90\x80\x80█z",
                       [](const std::vector<std::string_view>& pieces) {
                         Utf8Decoder decoder;
                         std::string cp437;
                         for (const std::string_view piece : pieces) decoder.Decode(piece, cp437);
                         return cp437;
                       });
}

TEST(Utf8Codec, ResetForgetsAHalfSequence) {
  Utf8Encoder encoder;
  std::string utf8;
  encoder.Encode("\x1b", utf8);
  // Without the reset the 0x10 would count as the byte after ESC and leave unchanged. The ESC
  // already written to the output stays there.
  encoder.Reset();
  encoder.Encode("\x10", utf8);
  EXPECT_EQ(utf8, "\x1b►");

  Utf8Decoder decoder;
  std::string cp437;
  decoder.Decode("\xe2\x96", cp437);
  decoder.Reset();
  // BA would have completed E2 96 as ►, which is 0x10; after the reset it is a stray continuation
  // and is dropped.
  decoder.Decode("\xba" "a", cp437);
  EXPECT_EQ(cp437, "a");
}

}  // namespace
