#pragma once
// Choosing the course of a round from the hole-1 files found in the game directory.

// Lists the courses in the hole area, waits for a course number key and sets CourseNumber and a
// provisional CourseName (the base name of the file found for that number).
void SelectCourse();
