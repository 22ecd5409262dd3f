#include "line/caller_charset.h"

#include <algorithm>
#include <array>

#include "screen/cp437.h"

namespace {

constexpr uint8_t kEsc = 0x1B;

// The bytes that keep their meaning on the caller's terminal instead of showing their glyph.
constexpr bool KeepsMeaning(uint8_t byte) {
  return byte == 0 || byte == 7 || byte == 8 || byte == 9 || byte == 10 || byte == 13 ||
         byte == kEsc;
}

// The wire form of every byte, made once from the code page table.
struct Glyph {
  std::array<char, 4> bytes{};
  uint8_t size = 0;
};

const std::array<Glyph, 256>& Glyphs() {
  static const std::array<Glyph, 256> glyphs = [] {
    std::array<Glyph, 256> table{};
    for (int byte = 0; byte < 256; ++byte) {
      const std::string utf8 = KeepsMeaning(static_cast<uint8_t>(byte))
                                   ? std::string(1, static_cast<char>(byte))
                                   : Cp437ToUtf8(static_cast<uint8_t>(byte));
      std::copy(utf8.begin(), utf8.end(), table[byte].bytes.begin());
      table[byte].size = static_cast<uint8_t>(utf8.size());
    }
    return table;
  }();
  return glyphs;
}

// The code points beyond ASCII that code page 437 shows, sorted, with their bytes: the glyphs of
// 1-31 and 127 and the 128 upper ones. (Byte 0 shows as a blank, which is 32's.)
struct Reverse {
  char32_t code;
  uint8_t byte;
  bool operator<(const Reverse& other) const { return code < other.code; }
};

const std::array<Reverse, 160>& ReverseTable() {
  static const std::array<Reverse, 160> reverse = [] {
    std::array<Reverse, 160> table{};
    size_t count = 0;
    for (int byte = 1; byte < 256; ++byte) {
      const char32_t code = Cp437ToUnicode(static_cast<uint8_t>(byte));
      if (code >= 0x80 && count < table.size()) table[count++] = {code, static_cast<uint8_t>(byte)};
    }
    std::sort(table.begin(), table.begin() + count);
    return table;
  }();
  return reverse;
}

// -1 when code page 437 has no such character.
int ByteOf(char32_t code) {
  if (code < 0x80) return static_cast<int>(code);
  const auto& table = ReverseTable();
  const auto it = std::lower_bound(table.begin(), table.end(), Reverse{code, 0});
  return it != table.end() && it->code == code ? it->byte : -1;
}

}  // namespace

void Utf8Encoder::Reset() { after_escape_ = false; }

// A control sequence (ESC "[", parameters, intermediates, final byte) is printable ASCII after
// its ESC, which goes out as it is anyway: only the byte right after an ESC needs passing raw.
// A control byte inside a control sequence breaks it off on a terminal too, and shows as a glyph.
void Utf8Encoder::Encode(std::string_view cp437, std::string& utf8) {
  const auto& glyphs = Glyphs();
  for (const char c : cp437) {
    const uint8_t byte = static_cast<uint8_t>(c);
    if (after_escape_) {
      after_escape_ = false;
      utf8 += c;
      continue;
    }
    after_escape_ = byte == kEsc;
    const Glyph& glyph = glyphs[byte];
    utf8.append(glyph.bytes.data(), glyph.size);
  }
}

void Utf8Decoder::Reset() { missing_ = 0; code_ = 0; least_ = 0; }

void Utf8Decoder::Decode(std::string_view utf8, std::string& cp437) {
  for (const char c : utf8) {
    const uint8_t byte = static_cast<uint8_t>(c);
    if ((byte & 0xC0) == 0x80) {  // a continuation byte
      if (missing_ == 0) continue;  // stray
      code_ = (code_ << 6) | (byte & 0x3F);
      if (--missing_ == 0) Finish(cp437);
      continue;
    }
    missing_ = 0;  // a character cut short is dropped
    if (byte < 0x80) {
      cp437 += c;
    } else if (byte >= 0xC2 && byte <= 0xDF) {
      missing_ = 1, code_ = byte & 0x1F, least_ = 0x80;
    } else if (byte >= 0xE0 && byte <= 0xEF) {
      missing_ = 2, code_ = byte & 0x0F, least_ = 0x800;
    } else if (byte >= 0xF0 && byte <= 0xF4) {
      missing_ = 3, code_ = byte & 0x07, least_ = 0x10000;
    }
    // 0xC0, 0xC1 (always overlong) and 0xF5-0xFF (beyond Unicode) lead nothing.
  }
}

void Utf8Decoder::Finish(std::string& cp437) {
  // Surrogates and codes past U+10FFFF need no test of their own: code page 437 has neither.
  if (code_ < least_) return;
  const int byte = ByteOf(code_);
  if (byte >= 0) cp437 += static_cast<char>(byte);
}
