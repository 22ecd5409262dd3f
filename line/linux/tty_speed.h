#pragma once
// The line speed of a tty in bits per second. Kept apart from <termios.h>: speeds that termios
// has no constant for (1440, 16800, ...) need the kernel's own termios2, whose header clashes
// with the C library's.

// Sets input and output speed; false when the device refuses.
bool SetTtySpeed(int fd, unsigned long bitsPerSecond);

// The output speed; 0 when it cannot be read.
unsigned long TtySpeed(int fd);
