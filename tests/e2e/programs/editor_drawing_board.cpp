// The editor's drawing board without the rest of the editor, started in tmux by
// editor_keys_e2e_test.cpp: the empty drawing area; draw with F1-F10 and Shift+F1-F10, move with
// the cursor keys, Esc ends.
//
// By hand, in an 80x25 terminal:
//   build/editor_drawing_board
//
// TEVORAN_EDITOR_DIR names a directory for the codes drawn on row 2; TEVORAN_EDITOR_CHANNEL a
// tmux channel signalled each time the keys that came are dealt with.
#include <cstdint>
#include <fstream>
#include <string>

#include "course/hole_file.h"
#include "editor/hole_drawing.h"
#include "platform/linux/linux_platform.h"
#include "platform/platform.h"
#include "tests/e2e/tmux_util.h"

namespace {

constexpr char kBorder = '\xb3';  // the frame's right border

// The Linux platform that tells the test outside each time the program has dealt with the keys
// that came and waits for more: at the first wait after a key byte was taken.
class SignallingPlatform : public LinuxPlatform {
 public:
  uint8_t NextLocalKeyByte() override {
    const uint8_t key = LinuxPlatform::NextLocalKeyByte();
    keysTaken_ = true;
    return key;
  }
  void WaitForInput(int ms) override {
    if (keysTaken_) {
      keysTaken_ = false;
      SignalChannelNamedIn("TEVORAN_EDITOR_CHANNEL");
    }
    LinuxPlatform::WaitForInput(ms);
  }

 private:
  bool keysTaken_ = true;  // the first wait tells that the board is drawn
};

// The drawing area and the frame's right border as the editor's screen has them, a new hole,
// the drawing loop; then the codes of row 2, columns 2-24, to the file "codes".
int DrawingBoard() {
  for (int row = kFirstHoleRow; row <= kLastHoleRow; ++row) {
    LocalWrite(kFirstHoleCol, row, 0, 2, std::string(kHoleColumns, ' '));
    LocalWrite(kLastHoleCol + 1, row, 15, 0, std::string(1, kBorder));
  }
  PrepareHoleMap();
  DrawHole();
  std::string codes;
  for (int col = 2; col <= 24; ++col) codes += CellCode(col, 2);
  const std::string directory = FromEnvironment("TEVORAN_EDITOR_DIR");
  if (!directory.empty()) std::ofstream(directory + "/codes") << codes << "\n";
  return 0;
}

}  // namespace

int main() {
  static SignallingPlatform platform;
  platform.Start();
  InstallPlatform(&platform);
  EndProgram(DrawingBoard());
}
