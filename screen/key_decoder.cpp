#include "screen/key_decoder.h"

#include <algorithm>

namespace {

constexpr uint8_t kEscape = 0x1B;

struct KeySequence {
  std::string_view bytes;  // what the terminal sends
  uint8_t scanCode;        // the PC key: NUL, then this
};

// Terminal sequences of the PC's two-byte keys: xterm and tmux, the Linux console, rxvt;
// cursor keys in normal and application mode. Shift+F1 and F2 on the Linux console send what
// F11 and F12 send elsewhere, so those two keys read as Shift+F1 and Shift+F2.
constexpr KeySequence kSequences[] = {
    {"\x1bOP", 59},     {"\x1bOQ", 60},     {"\x1bOR", 61},     {"\x1bOS", 62},  // F1-F4 xterm
    {"\x1b[11~", 59},   {"\x1b[12~", 60},   {"\x1b[13~", 61},   {"\x1b[14~", 62},  // rxvt
    {"\x1b[[A", 59},    {"\x1b[[B", 60},    {"\x1b[[C", 61},    {"\x1b[[D", 62},  // Linux
    {"\x1b[[E", 63},    {"\x1b[15~", 63},   {"\x1b[17~", 64},   {"\x1b[18~", 65},  // F5-F7
    {"\x1b[19~", 66},   {"\x1b[20~", 67},   {"\x1b[21~", 68},                      // F8-F10

    {"\x1b[1;2P", 84},  {"\x1b[1;2Q", 85},  {"\x1b[1;2R", 86},  {"\x1b[1;2S", 87},  // Shift
    {"\x1bO2P", 84},    {"\x1bO2Q", 85},    {"\x1bO2R", 86},    {"\x1bO2S", 87},
    {"\x1b[15;2~", 88}, {"\x1b[17;2~", 89}, {"\x1b[18;2~", 90}, {"\x1b[19;2~", 91},
    {"\x1b[20;2~", 92}, {"\x1b[21;2~", 93},
    {"\x1b[23~", 84},   {"\x1b[24~", 85},   {"\x1b[25~", 86},   {"\x1b[26~", 87},  // Linux
    {"\x1b[28~", 88},   {"\x1b[29~", 89},   {"\x1b[31~", 90},   {"\x1b[32~", 91},
    {"\x1b[33~", 92},   {"\x1b[34~", 93},

    {"\x1b[A", 72},     {"\x1b[B", 80},     {"\x1b[C", 77},     {"\x1b[D", 75},  // arrows
    {"\x1bOA", 72},     {"\x1bOB", 80},     {"\x1bOC", 77},     {"\x1bOD", 75},
    {"\x1b[H", 71},     {"\x1bOH", 71},     {"\x1b[1~", 71},    {"\x1b[7~", 71},  // Home
    {"\x1b[F", 79},     {"\x1bOF", 79},     {"\x1b[4~", 79},    {"\x1b[8~", 79},  // End
    {"\x1b[5~", 73},    {"\x1b[6~", 81},                                         // PgUp PgDn
    {"\x1b[2~", 82},    {"\x1b[3~", 83},                                         // Ins Del
};

// What the terminal sends for Enter and Backspace, as the PC keyboard gives them.
struct ByteKey {
  uint8_t from, to;
};
constexpr ByteKey kByteKeys[] = {{'\r', '\r'}, {'\n', '\r'}, {0x7F, 0x08}, {0x08, 0x08}};

// Alt+letter (ESC, then the letter) as the PC scan code of the letter's key, a to z.
constexpr uint8_t kLetterScanCodes[26] = {30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                                          49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};

bool IsLetter(uint8_t b) { return (b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z'); }

}  // namespace

void KeyDecoder::Reset() {
  pendingLength_ = 0;
  skippingSequence_ = false;
  lastInputMs_ = 0;
  keyHead_ = keyCount_ = 0;
}

void KeyDecoder::Feed(std::string_view bytes, int64_t nowMs) {
  if (bytes.empty()) return;
  lastInputMs_ = nowMs;
  for (char ch : bytes) {
    const uint8_t byte = static_cast<uint8_t>(ch);
    if (pendingLength_ == kPendingCapacity) {
      Decode(false);
      // Still full: only an unfinished control sequence waits that long.
      if (pendingLength_ == kPendingCapacity) {
        pendingLength_ = 0;
        skippingSequence_ = true;
      }
    }
    if (skippingSequence_) {
      if (byte >= 0x20 && byte <= 0x7E) {
        skippingSequence_ = byte <= 0x3F;  // its final byte ends it
        continue;
      }
      skippingSequence_ = false;  // broken off: this byte counts on its own
    }
    pending_[pendingLength_++] = byte;
  }
  Decode(false);
}

void KeyDecoder::Tick(int64_t nowMs) {
  if (pendingLength_ > 0 && nowMs - lastInputMs_ >= kEscapeTimeoutMs) Decode(true);
}

int64_t KeyDecoder::Deadline() const {
  return pendingLength_ > 0 ? lastInputMs_ + kEscapeTimeoutMs : -1;
}

uint8_t KeyDecoder::NextKey() {
  if (keyCount_ == 0) return 0;
  const uint8_t key = keys_[keyHead_];
  keyHead_ = (keyHead_ + 1) % kKeyCapacity;
  --keyCount_;
  return key;
}

void KeyDecoder::Emit(uint8_t key) {
  if (keyCount_ == kKeyCapacity) return;
  keys_[(keyHead_ + keyCount_) % kKeyCapacity] = key;
  ++keyCount_;
}

void KeyDecoder::EmitExtended(uint8_t scanCode) {
  // Both bytes or neither, so a full buffer never leaves half a key.
  if (keyCount_ + 2 > kKeyCapacity) return;
  Emit(0);
  Emit(scanCode);
}

void KeyDecoder::Consume(std::size_t count) {
  count = std::min(count, pendingLength_);
  std::copy(pending_.begin() + count, pending_.begin() + pendingLength_, pending_.begin());
  pendingLength_ -= count;
}

void KeyDecoder::Decode(bool timedOut) {
  while (pendingLength_ > 0 && DecodeOne(timedOut) == Step::kDone) {
  }
}

KeyDecoder::Step KeyDecoder::DecodeOne(bool timedOut) {
  const std::string_view input(reinterpret_cast<const char*>(pending_.data()), pendingLength_);
  const uint8_t first = pending_[0];

  if (first == 0) {
    // The terminal's NUL (Ctrl-@, Ctrl-Space) is no key: passed on alone it would open a
    // two-byte key and take the next key for its scan code ("." would be Alt-C).
    Consume(1);
    return Step::kDone;
  }
  if (first != kEscape) {
    uint8_t key = first;
    for (const ByteKey& row : kByteKeys) {
      if (row.from == first) key = row.to;
    }
    Emit(key);
    Consume(1);
    return Step::kDone;
  }

  // Complete: a row is all there. Needs more: the input is the start of a row.
  bool needsMore = false;
  for (const KeySequence& row : kSequences) {
    if (input.starts_with(row.bytes)) {
      EmitExtended(row.scanCode);
      Consume(row.bytes.size());
      return Step::kDone;
    }
    if (row.bytes.starts_with(input)) needsMore = true;
  }
  if (needsMore && !timedOut) return Step::kNeedMore;

  // Not one of ours. ESC alone, and ESC [ [ alone, are the start of rows: here their time is up.
  if (pendingLength_ == 1) {
    Emit(kEscape);
    Consume(1);
    return Step::kDone;
  }
  const uint8_t second = pending_[1];
  if (second == '[') {
    // An unknown control sequence goes whole, so that its letters never reach the game.
    if (pendingLength_ >= 3 && pending_[2] == '[') {  // the Linux console's ESC [ [ letter
      Consume(4);
      return Step::kDone;
    }
    for (std::size_t i = 2; i < pendingLength_; ++i) {
      const uint8_t b = pending_[i];
      if (b >= 0x40 && b <= 0x7E) {  // final byte
        Consume(i + 1);
        return Step::kDone;
      }
      if (b < 0x20 || b > 0x3F) {  // broken off: drop what came so far, keep this byte
        Consume(i);
        return Step::kDone;
      }
    }
    if (!timedOut) return Step::kNeedMore;
    Consume(pendingLength_);
    return Step::kDone;
  }
  if (second == 'O' && pendingLength_ >= 3 && pending_[2] >= 0x20 && pending_[2] <= 0x7E) {
    Consume(3);  // an application-mode key we do not know
    return Step::kDone;
  }
  if (IsLetter(second)) {
    EmitExtended(kLetterScanCodes[(second | 0x20) - 'a']);
    Consume(2);
    return Step::kDone;
  }
  // ESC before something that starts no sequence: the Escape key, then that byte on its own.
  Emit(kEscape);
  Consume(1);
  return Step::kDone;
}
