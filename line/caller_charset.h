#pragma once
// The caller's line in UTF-8, for a caller whose terminal does not speak code page 437: the door's
// stream goes out as the glyphs the PC shows for its bytes (the same glyphs the local terminal
// draws, bytes 1-31 included), and what the caller types comes back as code page 437. Pure byte
// filters: the state is kept between calls, so a sequence may be split anywhere.
#include <cstdint>
#include <string>
#include <string_view>

// The door's code page 437 stream for a caller whose terminal speaks UTF-8. Escape sequences
// (ESC "[" parameters up to the final byte, ESC and one other byte) pass unchanged, and so do NUL,
// BEL, BS, TAB, LF, CR and ESC; every other byte becomes its glyph.
class Utf8Encoder {
 public:
  void Encode(std::string_view cp437, std::string& utf8);  // appends
  void Reset();

 private:
  bool after_escape_ = false;  // the last byte was an ESC: the next one passes as it is
};

// What such a caller types, back to code page 437: ASCII as it is, a character the PC has as its
// byte, and anything else (characters the PC lacks, overlong or broken sequences, stray
// continuation bytes) dropped, the decoder picking up again at the next lead byte.
class Utf8Decoder {
 public:
  void Decode(std::string_view utf8, std::string& cp437);  // appends
  void Reset();

 private:
  void Finish(std::string& cp437);

  uint8_t missing_ = 0;  // continuation bytes still due for the character being read
  char32_t code_ = 0;    // its bits so far
  char32_t least_ = 0;   // the smallest code its length may carry: below it, overlong
};
