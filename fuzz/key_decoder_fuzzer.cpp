// The key decoder on any bytes at any moments. The input is a run of steps, each one control
// byte and what follows it: the low five bits are the number of bytes the terminal sent (0: no
// bytes, the clock ticks instead), the top three how far the clock moves first (0, 1, 49, 50, 51,
// 200 ms or a day, or to the decoder's own deadline). Checked: no more keys than bytes, every
// NUL the first of a two-byte key, a deadline that comes and then clears what waits, and the same
// keys when the same bytes arrive in other pieces at the same moments.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "screen/key_decoder.h"

namespace {

constexpr int64_t kClockSteps[] = {0, 1, 49, 50, 51, 200, 86'400'000};
constexpr std::size_t kDeadlineStep = 7;

struct Step {
  int64_t nowMs;
  std::string bytes;  // empty: a tick
};

// Every key the decoder has; checks that a NUL always comes with its scan code.
void Drain(KeyDecoder& decoder, std::vector<uint8_t>& keys) {
  while (decoder.KeyWaiting()) {
    const uint8_t key = decoder.NextKey();
    keys.push_back(key);
    if (key == 0) {
      FUZZ_CHECK(decoder.KeyWaiting());
      keys.push_back(decoder.NextKey());
    }
  }
}

std::vector<uint8_t> Run(const std::vector<Step>& steps, bool inSingleBytes) {
  KeyDecoder decoder;
  std::vector<uint8_t> keys;
  std::size_t fed = 0;
  for (const Step& step : steps) {
    if (step.bytes.empty()) {
      decoder.Tick(step.nowMs);
    } else if (inSingleBytes) {
      for (char byte : step.bytes) {
        decoder.Feed(std::string_view(&byte, 1), step.nowMs);
        Drain(decoder, keys);
      }
    } else {
      decoder.Feed(step.bytes, step.nowMs);
    }
    fed += step.bytes.size();
    Drain(decoder, keys);
    FUZZ_CHECK(keys.size() <= fed);
    const int64_t deadline = decoder.Deadline();
    FUZZ_CHECK(deadline == -1 || deadline == step.nowMs + KeyDecoder::kEscapeTimeoutMs ||
               step.bytes.empty());
  }
  // Once its deadline has passed, nothing waits any more.
  const int64_t deadline = decoder.Deadline();
  if (deadline >= 0) {
    decoder.Tick(deadline);
    Drain(decoder, keys);
    FUZZ_CHECK(decoder.Deadline() == -1);
  }
  FUZZ_CHECK(keys.size() <= fed);
  return keys;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  std::vector<Step> steps;
  int64_t nowMs = 1'000;
  KeyDecoder deadlines;  // only to know when the decoder's deadline falls
  for (std::size_t at = 0; at < size;) {
    const uint8_t control = data[at++];
    const std::size_t clockStep = control >> 5;
    if (clockStep == kDeadlineStep) {
      const int64_t deadline = deadlines.Deadline();
      if (deadline > nowMs) nowMs = deadline;
    } else {
      nowMs += kClockSteps[clockStep];
    }
    // At most 31 bytes a step: with what may wait from before, never more than the 64 keys the
    // decoder holds, so no key is dropped for lack of room.
    const std::size_t count = std::min<std::size_t>(control & 0x1F, size - at);
    Step step{nowMs, std::string(InputText(data + at, count))};
    at += count;
    if (step.bytes.empty()) {
      deadlines.Tick(nowMs);
    } else {
      deadlines.Feed(step.bytes, nowMs);
    }
    while (deadlines.KeyWaiting()) deadlines.NextKey();
    steps.push_back(std::move(step));
  }
  FUZZ_CHECK(Run(steps, false) == Run(steps, true));
  return 0;
}
