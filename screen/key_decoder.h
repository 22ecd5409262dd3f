#pragma once
// Bytes from the local terminal to the keys of the PC keyboard. Ordinary keys are one byte;
// function, cursor and Alt keys become two: NUL, then the PC scan code (F1-F10 59-68,
// Shift+F1-F10 84-93, Up 72, Down 80, Left 75, Right 77, Home 71, End 79, PgUp 73, PgDn 81,
// Alt-C 46, Alt-X 45); a NUL byte from the terminal (Ctrl-@) is no key. A terminal sends those
// keys as escape sequences, so an ESC may be the start of one or the Escape key itself: it is
// Escape (27) when nothing follows within kEscapeTimeoutMs. Time is passed in by the caller, so tests decide it without waiting.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

class KeyDecoder {
 public:
  static constexpr int64_t kEscapeTimeoutMs = 50;
  // Longest input that can still be the start of a sequence. An unfinished control sequence
  // that outgrows it is garbage: it is skipped to its final byte.
  static constexpr std::size_t kPendingCapacity = 32;
  // Decoded key bytes waiting to be read. Decoding never makes more key bytes than it takes
  // input bytes, so a caller that feeds at most kKeyCapacity bytes into an empty decoder never
  // loses a key; keys beyond a full buffer are dropped, as the PC's keyboard buffer drops them.
  static constexpr std::size_t kKeyCapacity = 64;

  KeyDecoder() { Reset(); }
  void Reset();

  // Bytes the terminal sent, read at nowMs.
  void Feed(std::string_view bytes, int64_t nowMs);
  // Decides what waits for more bytes when nothing has come for kEscapeTimeoutMs.
  void Tick(int64_t nowMs);

  bool KeyWaiting() const { return keyCount_ > 0; }
  // The next key byte; 0 when none waits.
  uint8_t NextKey();
  // When Tick must run to decide the input that waits for more bytes; -1 when none waits.
  int64_t Deadline() const;

 private:
  enum class Step { kDone, kNeedMore };
  void Decode(bool timedOut);
  Step DecodeOne(bool timedOut);
  void Consume(std::size_t count);
  void Emit(uint8_t key);
  void EmitExtended(uint8_t scanCode);

  std::array<uint8_t, kPendingCapacity> pending_{};
  std::size_t pendingLength_ = 0;
  bool skippingSequence_ = false;  // inside an overlong control sequence
  int64_t lastInputMs_ = 0;
  std::array<uint8_t, kKeyCapacity> keys_{};
  std::size_t keyHead_ = 0, keyCount_ = 0;
};
