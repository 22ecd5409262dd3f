#include "line/linux/tty_speed.h"

#include <asm/termbits.h>
#include <sys/ioctl.h>

#include <array>

namespace {

struct SpeedRow {
  unsigned long bitsPerSecond;
  tcflag_t constant;
};

// The speeds that have a termios constant; every other speed is given by number (BOTHER).
constexpr std::array<SpeedRow, 18> SpeedTable{{
    {50, B50},       {75, B75},       {110, B110},     {134, B134},       {150, B150},
    {200, B200},     {300, B300},     {600, B600},     {1200, B1200},     {1800, B1800},
    {2400, B2400},   {4800, B4800},   {9600, B9600},   {19200, B19200},   {38400, B38400},
    {57600, B57600}, {115200, B115200}, {230400, B230400},
}};

}  // namespace

bool SetTtySpeed(int fd, unsigned long bitsPerSecond) {
  if (bitsPerSecond == 0) return false;  // B0 would hang up the line
  termios2 settings{};
  if (::ioctl(fd, TCGETS2, &settings) != 0) return false;
  tcflag_t constant = BOTHER;
  for (const SpeedRow& row : SpeedTable)
    if (row.bitsPerSecond == bitsPerSecond) constant = row.constant;
  // The input speed follows the output speed (IBSHIFT field zero).
  settings.c_cflag &= ~(CBAUD | (CBAUD << IBSHIFT));
  settings.c_cflag |= constant;
  settings.c_ospeed = settings.c_ispeed = static_cast<speed_t>(bitsPerSecond);
  return ::ioctl(fd, TCSETS2, &settings) == 0;
}

unsigned long TtySpeed(int fd) {
  termios2 settings{};
  if (::ioctl(fd, TCGETS2, &settings) != 0) return 0;
  return settings.c_ospeed;
}
