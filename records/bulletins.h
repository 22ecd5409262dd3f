#pragma once
// The two best-games bulletins that the BBS shows its other callers, one in ANSI colour and one
// in plain text, rebuilt whole from the record files of courses 1 to 10 after every round and
// when the caller leaves.
#include <array>
#include <string_view>

constexpr int kBulletinBannerParts = 9;
// Courses listed, from 1 up to the first one without a record file.
constexpr int kBulletinCourses = 10;

// The head of the ANSI bulletin, rows 1-21: the framed name with its "Best Games for each
// Course" box, the captions on the frame's bottom border (brackets at columns 10, 35 and 61 of
// row 11) and the row numbers 1 to 10 on rows 12-21. Each part is at most 255 bytes; each ends
// by saving the cursor and the next begins by restoring it, so the line break written after a
// part does not move the drawing.
extern const std::array<std::string_view, kBulletinBannerParts> BulletinBanner;

// Rewrites NodeConfig.AnsiBulletinPath and NodeConfig.AsciiBulletinPath from the record files.
// Each file is built beside the old one and renamed over it, so the BBS never shows half a
// bulletin; a path that is a symbolic link keeps the link, and the file it names is replaced.
// Temporary files that a node killed while it wrote left beside a bulletin are removed once
// they are a minute old. A bulletin whose path cannot be created is left out without a word:
// the caller's game is in its record file already and reaches the bulletin at the next rewrite.
void WriteBulletins();
