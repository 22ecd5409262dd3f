#pragma once
// Stand-ins for two editor procedures that the course menu provides, for the drawing tests to
// link before the menu does: weak, so the menu's own replace them as soon as they are built.
// Include from one file of a test program only.
#include <cctype>
#include <cstdint>
#include <string_view>

#include "editor/course_menu.h"
#include "editor/editor_keys.h"
#include "platform/platform.h"

// A local key, upper-cased, and a two-byte key's second byte.
__attribute__((weak)) void ReadLocalKey() {
  auto nextByte = [] {
    while (!LocalKeyPressed()) WaitForInput(1000);
    return NextLocalKeyByte();
  };
  const uint8_t key = nextByte();
  KeyChar = static_cast<char>(std::toupper(key));
  if (key == 0) ScanCode = nextByte();
}

// 1 to 99, no leading zero.
__attribute__((weak)) bool IsEditorCourseNumber(std::string_view text) {
  return !text.empty() && text.size() <= 2 && text[0] >= '1' && text[0] <= '9' &&
         (text.size() == 1 || (text[1] >= '0' && text[1] <= '9'));
}
