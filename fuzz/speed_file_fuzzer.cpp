// The reader of "delay.dat" on any bytes, for a caller of any connect speed. The input's first
// four bytes are the caller's ConnectSpeed (the four characters every drop file gives), the next
// four his whole rate in bits per second, the rest the file.
#include <cstdint>
#include <cstring>
#include <string_view>

#include "fuzz/fuzz_check.h"
#include "runtime/speed_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size < 8) return 0;
  const std::string_view input = InputText(data, size);
  CallerInfoRecord caller;
  caller.ConnectSpeed = std::string(input.substr(0, 4));
  uint32_t rate = 0;
  std::memcpy(&rate, data + 4, sizeof rate);
  caller.ConnectRate = static_cast<int>(rate & 0x7FFFFFFF);  // drop files give no negative rate
  const AnimationDelays delays = DelaysFromFile(input.substr(8), caller);
  FUZZ_CHECK(delays.Ball >= 0 && delays.Bar >= 0);
  return 0;
}
