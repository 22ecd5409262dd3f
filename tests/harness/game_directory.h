#pragma once
// A fresh temporary directory for one test, removed with everything in it when the test is
// done. It can be the current directory for its lifetime, as the door's own game directory is
// when a BBS starts it: the previous current directory comes back afterwards.
//
//   GameDirectory game("tevoran-records", GameDirectory::kMakeCurrent);
//   game.Write("Course1.dat", "Pines\r\n");
//   EXPECT_EQ(game.Read("VuZori.asc"), expected);
#include <string>
#include <string_view>

// Sets a file's modification time `seconds` into the past, as a file a killed writer left that
// long ago; false when the file cannot be touched.
bool MakeOlder(const std::string& path, int seconds);

class GameDirectory {
 public:
  enum Current { kLeaveCurrent, kMakeCurrent };

  // Made below the system's temporary directory as "<prefix>-XXXXXX". Throws when the
  // directory cannot be made or entered, so that the test fails before it starts.
  explicit GameDirectory(const std::string& prefix, Current current = kLeaveCurrent);
  ~GameDirectory();
  GameDirectory(const GameDirectory&) = delete;
  GameDirectory& operator=(const GameDirectory&) = delete;

  const std::string& Path() const { return path_; }

  // Names are relative to the directory; Write makes the folders on the way and replaces the
  // whole file. Read gives "" for a file that is not there.
  void Write(const std::string& name, std::string_view bytes) const;
  std::string Read(const std::string& name) const;
  bool Has(const std::string& name) const;

 private:
  std::string path_;
  std::string previous_;  // the current directory to return to; empty when it was left alone
};
