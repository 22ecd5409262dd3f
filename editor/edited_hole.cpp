/*
 * Keeps the edited hole's flag and typed number in one state object reached through global
 * references, and judges course and hole numbers as text, without converting them.
 */
#include "editor/edited_hole.h"

#include "course/hole_file.h"
#include "platform/program_state.h"
#include "runtime/last_key.h"

namespace {
struct EditedHoleState {
  bool ExistingHole = false;
  std::string HoleNumberText;
};
ProgramState<EditedHoleState> editedHoleState;
}  // namespace

bool& ExistingHole = editedHoleState->ExistingHole;
std::string& HoleNumberText = editedHoleState->HoleNumberText;

bool IsEditorCourseNumber(std::string_view text) {
  // With the length and first-digit tests, "42" can pass while "07" and "100" cannot.
  return IsCourseNumberText(text) && text.size() <= 2 && text[0] != '0';
}

bool IsHoleDigit(std::string_view text) {
  return text.size() == 1 && text[0] >= '1' && text[0] <= '9';
}

void CapitaliseCourseName() {
  if (!CourseName.empty()) CourseName[0] = UpperKey(static_cast<uint8_t>(CourseName[0]));
}
