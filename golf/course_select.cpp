#include "golf/course_select.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "course/hole_file.h"
#include "platform/text_file.h"
#include "runtime/key_wait.h"
#include "runtime/terminal_output.h"

namespace {
// The list holds ten entries (rows 6-15); only courses 1-9 can be chosen with one key.
constexpr int kCourseSlots = 10;
constexpr std::size_t kBaseNameLength = 8;
constexpr char kBackspace = 8;

// The base name as the directory search of DOS gives it, in capitals ("COURSE2"), whatever the
// letter case of the file on disk.
std::string BaseName(const std::string& fileName) {
  std::string base = fileName.substr(0, std::min(fileName.rfind('.'), kBaseNameLength));
  for (char& c : base) c = UpperKey(static_cast<uint8_t>(c));
  return base;
}
}  // namespace

void SelectCourse() {
  std::array<std::string, kCourseSlots + 1> courseSlot;  // entries 1-10
  SendText(CSI + "1;37;42m" + CSI + "4;14H \xFE Available Courses \xFE");
  const std::vector<std::string> found = FindFiles(".", "*.001");
  const int courseCount = static_cast<int>(found.size());
  for (int k = 1; k <= courseCount && k <= kCourseSlots; ++k) {
    courseSlot[k] = BaseName(found[k - 1]);
    HoleHeader header;
    // Course k is listed from its own hole-1 file, not necessarily the file just found.
    if (!ReadHoleHeader(std::to_string(k), "1", header)) continue;
    const std::string row = std::to_string(5 + k);
    SendText(CSI + "1;37;42m" + CSI + row + ";17H" + std::to_string(k));
    SendText(CSI + "1;33;42m" + CSI + row + ";19H" + header.CourseName);
  }
  SendText(CSI + "1;37;42m" + CSI + "18;12HPlease Select a Course Number: ");
  int chosen = 0;
  do {
    GetKey();
    SendText(CSI + "0;30;42m" + CSI + "18;43H" + std::string(1, LastKey));
    if (LastKey == kBackspace) SendText(CSI + "0;30;42m" + CSI + "18;43H " + CSI + "1D");
    chosen = (LastKey >= '0' && LastKey <= '9') ? LastKey - '0' : 0;
  } while (chosen < 1 || chosen > courseCount);
  CourseNumber = std::string(1, LastKey);
  CourseName = courseSlot[chosen];
}
