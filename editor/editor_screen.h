#pragma once
// The editor's screen: its picture (hole frame, title box, key legend, message box) and what
// the editor's screens draw into it: the drawing area cleared, the title box's course details,
// messages in the message box, rows of the picture drawn again.
#include <array>
#include <string_view>

// The picture as ANSI text parts sent to the console (made by tools/screen_pictures.py).
constexpr int kEditorFrameParts = 16;
extern const std::array<std::string_view, kEditorFrameParts> EditorFrame;

// The message box's line: the menu's questions, the saving's questions and every message.
constexpr int kMessageRow = 22;

// The whole picture on the console, from a cleared screen.
void DrawEditorFrame();
// Rows firstRow-lastRow of the editor screen as its picture draws them, whatever was written
// over them since.
void RedrawEditorRows(int firstRow, int lastRow);
// Black-on-green spaces over the drawing area.
void ClearHoleArea();
// The title box's two lines of course details blanked, up to the box's frame.
void BlankCourseDetails();
// The title box's course details: CourseName (capitalised first), HoleNumberText and ParText.
void ShowCourseDetails();
// A message in red on the message line from column 3, held there for two and a half seconds.
void HoldMessage(std::string_view message);
