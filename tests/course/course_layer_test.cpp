// The course format used the way the course editor will use it: a hole file read from disk and
// every cell's look asked for, with nothing linked but the course layer and the platform's file
// procedures (CMakeLists.txt builds this program that way and checks its linker map).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "course/cell_look.h"
#include "course/hole_file.h"

namespace {

class DemoCourseDirectory : public ::testing::Test {
 protected:
  void SetUp() override {
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(std::string(TEVORAN_SOURCE_DIR) + "/courses");
  }
  void TearDown() override { std::filesystem::current_path(previous_); }

 private:
  std::filesystem::path previous_;
};

TEST_F(DemoCourseDirectory, EveryCellOfEveryHoleHasALook) {
  for (int hole = 1; hole <= 9; ++hole) {
    SCOPED_TRACE("hole " + std::to_string(hole));
    HoleHeader header;
    ASSERT_TRUE(ReadHoleFile("1", std::to_string(hole), header));
    EXPECT_EQ(header.CourseName, "Copperfern Gardens");
    for (int row = kFirstHoleRow; row <= kLastHoleRow; ++row)
      for (int col = kFirstHoleCol; col <= kLastHoleCol; ++col)
        EXPECT_NE(FindCellLook(CellCode(col, row)), nullptr) << "cell " << col << "," << row;
  }
}

TEST_F(DemoCourseDirectory, ACellsLongFormIsItsColourPositionAndGlyph) {
  HoleHeader header;
  ASSERT_TRUE(ReadHoleFile("1", "1", header));
  AnsiPiece text;
  AddLongForm(text, *FindCellLook("T1"), CellPosition{7, 12});
  EXPECT_EQ(text.View(), "\x1b[1;32;42m\x1b[12;7H\x15");
}

}  // namespace
