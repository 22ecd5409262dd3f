// The floor of the key-echo figure: a program that does nothing but read a byte from its
// standard input (a pseudo-terminal in raw mode) and write it back, blocking in between.
#include <termios.h>
#include <unistd.h>

int main() {
  termios settings{};
  if (tcgetattr(STDIN_FILENO, &settings) == 0) {
    cfmakeraw(&settings);
    tcsetattr(STDIN_FILENO, TCSANOW, &settings);
  }
  char byte = 0;
  while (read(STDIN_FILENO, &byte, 1) == 1) {
    if (write(STDOUT_FILENO, &byte, 1) != 1) return 1;
  }
  return 0;
}
