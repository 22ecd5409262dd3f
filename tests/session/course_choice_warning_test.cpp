// The editor's warning, after a hole is saved, that callers cannot choose its course at the
// door: the check's sentence in the message box, a line's worth at a time, in the colours and
// for the time of the editor's other messages; none for a course callers can choose.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "tests/harness/editor_session.h"

namespace {

struct Hold {
  std::string text;  // row 22, columns 3-49
  int fg = -1, bg = -1;
};

struct SaveCase {
  const char* name;
  std::string course;
  std::vector<std::string> holeOneFiles;  // on disk before the save
  std::vector<std::string> warning;       // the lines held, in order; none when offered
};

void PrintTo(const SaveCase& test, std::ostream* out) { *out << test.name; }

class SavedCourseChoice : public testing::TestWithParam<SaveCase> {};

TEST_P(SavedCourseChoice, ShownAfterTheSaveWhenCallersCannotChooseTheCourse) {
  const SaveCase& test = GetParam();
  EditorSession editor;
  editor.LocalNode();
  for (const std::string& file : test.holeOneFiles) editor.WriteFile(file, "Other:1:1:3\r\n");
  std::vector<Hold> holds;
  editor.Platform().OnPause = [&](int ms) {
    if (ms == 2500 && !IsHoleVerdict(editor.MessageLine(3, 47)))
      holds.push_back({editor.MessageLine(3, 47), editor.Screen().Foreground(3, 22),
                       editor.Screen().Background(3, 22)});
  };
  editor.Keys("N").Keys(test.course + "\r").Keys(kEsc).Keys("Y");
  editor.Keys("Lakeside\r").Keys("4\r").Keys("3\r").Keys("Y");
  editor.AtWait([&] {
    EXPECT_EQ(editor.MessageLine(2, kContinueLine.size()), kContinueLine);
    if (!test.warning.empty()) {
      EXPECT_EQ(editor.MessageLine(49, 1), " ") << "the warning's last line blanked";
    }
    EXPECT_TRUE(editor.HasFile("course" + test.course + ".004")) << "saved all the same";
  });
  editor.Keys("E");
  editor.Run();
  ASSERT_EQ(holds.size(), test.warning.size());
  for (std::size_t i = 0; i < holds.size(); ++i) {
    EXPECT_EQ(holds[i].text, test.warning[i] + std::string(47 - test.warning[i].size(), ' '));
    EXPECT_EQ(holds[i].fg, kRed);
    EXPECT_EQ(holds[i].bg, kGrey);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Editor, SavedCourseChoice,
    testing::Values(
        SaveCase{"CourseTwelveBesideCourseOne",
                 "12",
                 {"course1.001"},
                 {"Callers cannot choose course 12: the door",
                  "offers courses 1 to 9, numbered without a gap."}},
        SaveCase{"CourseThreeWithNoCourseTwo",
                 "3",
                 {"course1.001", "course4.001"},
                 {"Callers cannot choose course 3: the door offers",
                  "courses 1 to 9, numbered without a gap."}},
        SaveCase{"CourseThreeAfterOneAndTwo", "3", {"course1.001", "COURSE2.001"}, {}},
        // A new course's first holes need not be hole 1: its own hole 1 is not asked for.
        SaveCase{"FirstCourse", "1", {}, {}}),
    [](const testing::TestParamInfo<SaveCase>& info) { return std::string(info.param.name); });

}  // namespace
