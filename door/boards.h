#pragma once
// The top-five boards of main-menu key B: two courses a page, each with its name, its total par
// and the five best games of its record file against that par, courses 1 to 10 over five pages.
// The boards only read files.
#include <array>
#include <string>
#include <string_view>

extern const std::array<std::string_view, 6> BoardScreen;

constexpr int kBoardPages = 5;
constexpr int kBoardCourses = 2 * kBoardPages;  // courses 1-10
constexpr std::size_t kBoardNameLength = 20;

extern int& BoardPageNumber;  // 1-5: page p shows courses 2p - 1 and 2p
// The course names as the boards last read them from the hole files, cut to 20 characters;
// courses 1-10.
extern std::array<std::string, kBoardCourses + 1>& BoardCourseNames;

// Fills the page: course `upperCourse` (1, 3, 5, 7 or 9) above, the next one below. A course
// whose nine hole files cannot all be opened ends the page there, and so does an upper course
// without a record file. The page's two course numbers go into the header box with every place
// line written.
void ShowTopFivePage(int upperCourse);
// Blanks the names, pars and places of both halves; the header box keeps its numbers.
void ClearTopFivePage();

// The whole sequence: C or Enter turns the page, A leaves at once and sets InPlay; the fifth
// turn leaves with InPlay clear.
void ShowTopFiveBoards();
