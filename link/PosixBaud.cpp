// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/PosixBaud.h"

#ifdef __linux__
// The kernel's termios2 takes any rate in numbers (BOTHER). Its header clashes
// with <termios.h> and <sys/ioctl.h>, so this file includes neither.
#include <asm/ioctls.h>
#include <asm/termbits.h>
extern "C" int ioctl(int fd, unsigned long request, ...);
#else
#include <termios.h>
#endif

namespace kbln {

#ifdef __linux__
bool ApplyBaudRate(int fd, int baud) {
    termios2 t{};
    if (ioctl(fd, TCGETS2, &t) != 0) return false;
    t.c_cflag &= ~static_cast<tcflag_t>(CBAUD);
    t.c_cflag |= BOTHER;
    t.c_ispeed = t.c_ospeed = static_cast<speed_t>(baud);
    return ioctl(fd, TCSETS2, &t) == 0;
}
#else
namespace {
speed_t StandardSpeed(int baud) {
    switch (baud) {
        case 110: return B110;
        case 300: return B300;
        case 600: return B600;
        case 1200: return B1200;
        case 2400: return B2400;
        case 4800: return B4800;
        case 9600: return B9600;
        case 19200: return B19200;
        case 38400: return B38400;
        case 57600: return B57600;
        case 115200: return B115200;
        default: return B0;
    }
}
}  // namespace

// Other systems get the rates that have a termios constant.
bool ApplyBaudRate(int fd, int baud) {
    const speed_t speed = StandardSpeed(baud);
    termios t{};
    if (speed == B0 || ::tcgetattr(fd, &t) != 0) return false;
    if (::cfsetispeed(&t, speed) != 0 || ::cfsetospeed(&t, speed) != 0) return false;
    return ::tcsetattr(fd, TCSANOW, &t) == 0;
}
#endif

}  // namespace kbln
