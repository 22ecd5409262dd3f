// Terminal bytes to PC keys, with the time passed in: lone ESC decided without waiting.
#include "screen/key_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Keys = std::vector<int>;

Keys Drain(KeyDecoder& decoder) {
  Keys keys;
  while (decoder.KeyWaiting()) keys.push_back(decoder.NextKey());
  return keys;
}

struct KeyCase {
  std::string bytes;
  Keys keys;
};

// What xterm, tmux, the Linux console and rxvt send, and the PC key each one is.
const KeyCase kKeyCases[] = {
    {"\x1bOP", {0, 59}},      {"\x1bOQ", {0, 60}},      {"\x1bOR", {0, 61}},
    {"\x1bOS", {0, 62}},      {"\x1b[15~", {0, 63}},    {"\x1b[17~", {0, 64}},
    {"\x1b[18~", {0, 65}},    {"\x1b[19~", {0, 66}},    {"\x1b[20~", {0, 67}},
    {"\x1b[21~", {0, 68}},    {"\x1b[11~", {0, 59}},    {"\x1b[14~", {0, 62}},
    {"\x1b[[A", {0, 59}},     {"\x1b[[B", {0, 60}},     {"\x1b[[C", {0, 61}},
    {"\x1b[[D", {0, 62}},     {"\x1b[[E", {0, 63}},
    {"\x1b[1;2P", {0, 84}},   {"\x1b[1;2Q", {0, 85}},   {"\x1b[1;2R", {0, 86}},
    {"\x1b[1;2S", {0, 87}},   {"\x1b[15;2~", {0, 88}},  {"\x1b[17;2~", {0, 89}},
    {"\x1b[18;2~", {0, 90}},  {"\x1b[19;2~", {0, 91}},  {"\x1b[20;2~", {0, 92}},
    {"\x1b[21;2~", {0, 93}},  {"\x1bO2P", {0, 84}},
    {"\x1b[23~", {0, 84}},    {"\x1b[24~", {0, 85}},    {"\x1b[25~", {0, 86}},
    {"\x1b[26~", {0, 87}},    {"\x1b[28~", {0, 88}},    {"\x1b[29~", {0, 89}},
    {"\x1b[31~", {0, 90}},    {"\x1b[32~", {0, 91}},    {"\x1b[33~", {0, 92}},
    {"\x1b[34~", {0, 93}},
    {"\x1b[A", {0, 72}},      {"\x1b[B", {0, 80}},      {"\x1b[C", {0, 77}},
    {"\x1b[D", {0, 75}},      {"\x1bOA", {0, 72}},      {"\x1bOB", {0, 80}},
    {"\x1bOC", {0, 77}},      {"\x1bOD", {0, 75}},
    {"\x1b[H", {0, 71}},      {"\x1bOH", {0, 71}},      {"\x1b[1~", {0, 71}},
    {"\x1b[7~", {0, 71}},     {"\x1b[F", {0, 79}},      {"\x1bOF", {0, 79}},
    {"\x1b[4~", {0, 79}},     {"\x1b[8~", {0, 79}},     {"\x1b[5~", {0, 73}},
    {"\x1b[6~", {0, 81}},     {"\x1b[2~", {0, 82}},     {"\x1b[3~", {0, 83}},
    {"\x1b" "c", {0, 46}},    {"\x1b" "C", {0, 46}},    {"\x1bx", {0, 45}},
    {"\x1bX", {0, 45}},       {"\x1b" "a", {0, 30}},    {"\x1bq", {0, 16}},
    {"\x1bz", {0, 44}},       {"\x1bm", {0, 50}},
    {"\r", {13}},             {"\n", {13}},             {"\x7f", {8}},
    {"\b", {8}},              {"q", {'q'}},             {"5", {'5'}},
    {"\x03", {3}},            {"\xe9", {0xE9}},
    // A NUL is no key: the key after it stays a key of its own, not a scan code.
    {std::string("\0.", 2), {'.'}},
    {std::string("\x1b\0", 2), {27}},
};

TEST(KeyDecoder, EveryKeyInOnePiece) {
  for (const KeyCase& key : kKeyCases) {
    KeyDecoder decoder;
    decoder.Feed(key.bytes, 1000);
    EXPECT_EQ(Drain(decoder), key.keys) << testing::PrintToString(key.bytes);
    EXPECT_EQ(decoder.Deadline(), -1) << testing::PrintToString(key.bytes);
  }
}

// Bytes of one key may come in separate reads, a few milliseconds apart.
TEST(KeyDecoder, EveryKeyByteByByte) {
  for (const KeyCase& key : kKeyCases) {
    KeyDecoder decoder;
    int64_t now = 1000;
    for (char ch : key.bytes) {
      decoder.Tick(now);
      decoder.Feed(std::string_view(&ch, 1), now);
      now += KeyDecoder::kEscapeTimeoutMs - 1;
    }
    EXPECT_EQ(Drain(decoder), key.keys) << testing::PrintToString(key.bytes);
  }
}

TEST(KeyDecoder, AllKeysOfOneReadInOrder) {
  KeyDecoder decoder;
  decoder.Feed("ab\x1bOPc\x1b[Bd\x1b[[E\r\x1bx", 0);
  EXPECT_EQ(Drain(decoder), (Keys{'a', 'b', 0, 59, 'c', 0, 80, 'd', 0, 63, 13, 0, 45}));
}

TEST(KeyDecoder, LoneEscapeIsDecidedByTheClock) {
  KeyDecoder decoder;
  decoder.Feed("\x1b", 1000);
  EXPECT_FALSE(decoder.KeyWaiting());
  EXPECT_EQ(decoder.Deadline(), 1000 + KeyDecoder::kEscapeTimeoutMs);
  decoder.Tick(1000 + KeyDecoder::kEscapeTimeoutMs - 1);
  EXPECT_FALSE(decoder.KeyWaiting());
  decoder.Tick(1000 + KeyDecoder::kEscapeTimeoutMs);
  EXPECT_EQ(Drain(decoder), (Keys{27}));
  EXPECT_EQ(decoder.Deadline(), -1);
  // A letter after the Escape key is decided is only the letter.
  decoder.Feed("x", 1100);
  EXPECT_EQ(Drain(decoder), (Keys{'x'}));
}

struct TimeoutCase {
  const char* name;
  std::string first;   // fed at 0
  std::string second;  // fed after the timeout has been decided
  Keys keys;
};

class KeyDecoderTimeout : public testing::TestWithParam<TimeoutCase> {};

TEST_P(KeyDecoderTimeout, UnfinishedInputAfterTheTimeout) {
  KeyDecoder decoder;
  decoder.Feed(GetParam().first, 0);
  decoder.Tick(KeyDecoder::kEscapeTimeoutMs);
  decoder.Feed(GetParam().second, 100);
  decoder.Tick(200);
  EXPECT_EQ(Drain(decoder), GetParam().keys);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, KeyDecoderTimeout,
    testing::Values(
        TimeoutCase{"AltO", "\x1bO", "", {0, 24}},
        TimeoutCase{"AltOThenP", "\x1bO", "P", {0, 24, 'P'}},
        TimeoutCase{"UnfinishedCsiDropped", "\x1b[", "A", {'A'}},
        TimeoutCase{"UnfinishedShiftKeyDropped", "\x1b[1;2", "Q", {'Q'}},
        TimeoutCase{"UnfinishedConsoleKeyDropped", "\x1b[[", "A", {'A'}},
        TimeoutCase{"TwoEscapes", "\x1b\x1b", "", {27, 27}},
        TimeoutCase{"EscapeThenDigit", "\x1b", "1", {27, '1'}},
        TimeoutCase{"EscapeBeforeDigitIsEscape", "\x1b" "1", "", {27, '1'}}),
    [](const testing::TestParamInfo<TimeoutCase>& info) { return std::string(info.param.name); });

TEST(KeyDecoder, EscapeFollowedInTimeIsAlt) {
  KeyDecoder decoder;
  decoder.Feed("\x1b", 0);
  decoder.Tick(KeyDecoder::kEscapeTimeoutMs - 1);
  decoder.Feed("c", KeyDecoder::kEscapeTimeoutMs - 1);
  EXPECT_EQ(Drain(decoder), (Keys{0, 46}));
}

// Sequences the table does not know go whole: their letters never reach the game.
TEST(KeyDecoder, UnknownSequencesAreSwallowed) {
  const std::string unknown[] = {
      "\x1b[1;5A",   // Ctrl+Up
      "\x1b[200~",   // start of a paste
      "\x1b[?1;2c",  // a terminal's answer
      "\x1b[[Z",     // not a Linux console key
      "\x1bOx",      // an application keypad key
      "\x1b[5;3~",   // Alt+PgUp
      "\x1b[" + std::string(100, '1') + ";2~",  // longer than any key
  };
  for (const std::string& bytes : unknown) {
    KeyDecoder decoder;
    decoder.Feed(bytes + "k", 0);
    decoder.Tick(1000);
    EXPECT_EQ(Drain(decoder), (Keys{'k'})) << testing::PrintToString(bytes);
  }
}

TEST(KeyDecoder, BrokenSequenceKeepsTheByteThatBrokeIt) {
  KeyDecoder decoder;
  decoder.Feed("\x1b[12\r", 0);
  EXPECT_EQ(Drain(decoder), (Keys{13}));
  decoder.Feed("\x1b[" + std::string(60, '2') + "\rz", 10);
  EXPECT_EQ(Drain(decoder), (Keys{13, 'z'}));
}

TEST(KeyDecoder, FullBufferDropsWholeKeys) {
  KeyDecoder decoder;
  decoder.Feed(std::string(KeyDecoder::kKeyCapacity - 1, 'a') + "\x1bOPb", 0);
  // F1 no longer fitted and went whole, no NUL without its scan code; b still fitted.
  Keys expected(KeyDecoder::kKeyCapacity - 1, 'a');
  expected.push_back('b');
  EXPECT_EQ(Drain(decoder), expected);
  decoder.Feed("\x1bOP", 10);
  EXPECT_EQ(Drain(decoder), (Keys{0, 59}));
  EXPECT_EQ(decoder.NextKey(), 0);
}

}  // namespace
