#include "editor/course_menu.h"

#include "platform/platform.h"

bool ExistingHole = false;
std::string HoleNumberText;

// The interactive editor is still to be built: it ends at once.
int HolewrightMain(int, char**) { EndProgram(0); }

void ResetCourseMenu() {
  ExistingHole = false;
  HoleNumberText.clear();
}
