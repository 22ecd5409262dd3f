// The UTF-8 codec of a caller's line on any bytes. Checked: the same output whole or one byte at
// a time both ways, no more code page bytes than UTF-8 bytes typed, and the door's stream,
// encoded and read back, as it was wherever no ESC lets a byte pass raw.
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/fuzz_check.h"
#include "line/caller_charset.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::string_view bytes = InputText(data, size);

  Utf8Decoder decoder;
  std::string typed;
  decoder.Decode(bytes, typed);
  FUZZ_CHECK(typed.size() <= bytes.size());
  Utf8Decoder byteDecoder;
  std::string typedBytewise;
  for (std::size_t i = 0; i < bytes.size(); ++i) byteDecoder.Decode(bytes.substr(i, 1), typedBytewise);
  FUZZ_CHECK(typedBytewise == typed);

  Utf8Encoder encoder;
  std::string sent;
  encoder.Encode(bytes, sent);
  Utf8Encoder byteEncoder;
  std::string sentBytewise;
  for (std::size_t i = 0; i < bytes.size(); ++i) byteEncoder.Encode(bytes.substr(i, 1), sentBytewise);
  FUZZ_CHECK(sentBytewise == sent);

  if (bytes.find('\x1b') == std::string_view::npos) {
    Utf8Decoder back;
    std::string readBack;
    back.Decode(sent, readBack);
    FUZZ_CHECK(readBack == bytes);
  }
  return 0;
}
