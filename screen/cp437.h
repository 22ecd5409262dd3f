#pragma once
// Code page 437, the PC's character set, as Unicode: what each byte of the programs' text looks
// like on the screen, control range included (the PC shows bytes 1-31 as the smileys, arrows and
// triangles). Used at the local terminal's edge, where the screen is drawn in UTF-8.
#include <cstdint>
#include <string>
#include <string_view>

// The code point shown for a byte. Byte 0 shows as a blank, like the space.
char32_t Cp437ToUnicode(uint8_t byte);

// The UTF-8 encoding of the glyph shown for a byte (one to three bytes).
std::string Cp437ToUtf8(uint8_t byte);

// The byte whose glyph is the UTF-8 character `glyph` (exactly one character); -1 when code page
// 437 has none. A blank is 32, never 0.
int Utf8ToCp437(std::string_view glyph);

// A text that may come in UTF-8 from a host, in code page 437: when it is valid UTF-8 and holds a
// byte above 127, each character becomes its byte, and one code page 437 shows nowhere outside
// its control range becomes "?". Any other text is code page 437 already and comes back as it
// stands.
std::string TextInCp437(std::string_view text);

// Takes out the control bytes (0-31 and 127): in a name or a course name they would reach the
// callers' terminals, the record files and the bulletins as they are.
void StripControlBytes(std::string& text);
