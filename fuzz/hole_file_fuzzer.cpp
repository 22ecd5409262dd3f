// The hole-file reader on any bytes: the header fields and the grid's cells within their widths,
// the course name and the par without control bytes, and every cell of the map reachable by
// position.
#include <cstdint>

#include "course/hole_file.h"
#include "fuzz/fuzz_check.h"
#include "platform/program_state.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  ResetProgramState();
  const HoleHeader header = ReadHoleText(InputText(data, size));
  FUZZ_CHECK(header.ParText.size() <= 2);
  // The course name reaches the callers' screens, the record file and the bulletins, the par
  // their panel.
  FUZZ_CHECK(!HasControlBytes(header.CourseName) && !HasControlBytes(header.ParText));
  TakeHoleHeader(header);
  FUZZ_CHECK(CourseNumber.empty() || IsCourseNumberText(CourseNumber));
  FUZZ_CHECK(ParText.size() <= 2);
  for (int row = kFirstHoleRow - 1; row <= kLastHoleRow + 1; ++row) {
    for (int col = kFirstHoleCol - 1; col <= kLastHoleCol + 1; ++col) {
      const std::string_view code = CellCode(col, row);
      FUZZ_CHECK(code.size() <= kCellCodeLength);
      if (!InPlayingArea(col, row)) FUZZ_CHECK(code.empty());
    }
  }
  return 0;
}
