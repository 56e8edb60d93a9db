#pragma once
// A pseudo-terminal of the test's own, as the one serial port of the real program in a process
// of its own.
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <stdexcept>
#include <string>

namespace program_process {

// A pseudo-terminal of the test's own; the program opens its far end as its serial port.
class PseudoTerminal {
 public:
  PseudoTerminal() : near_(posix_openpt(O_RDWR | O_NOCTTY)) {
    char name[64];
    if (near_ < 0 || grantpt(near_) != 0 || unlockpt(near_) != 0 || ptsname_r(near_, name, sizeof name) != 0)
      throw std::runtime_error("no pseudo-terminal");
    farEnd_ = name;
  }
  ~PseudoTerminal() { close(near_); }
  PseudoTerminal(const PseudoTerminal&) = delete;
  PseudoTerminal& operator=(const PseudoTerminal&) = delete;

  const std::string& FarEnd() const { return farEnd_; }
  // The lock file Qt's serial port makes on this system while the port is open: /dev/pts/3
  // is locked by /run/lock/LCK..pts_3.
  std::filesystem::path LockFile() const {
    std::string name = std::filesystem::path(farEnd_).lexically_relative("/dev").string();
    std::replace(name.begin(), name.end(), '/', '_');
    return std::filesystem::path("/run/lock") / ("LCK.." + name);
  }

 private:
  int near_;
  std::string farEnd_;
};

}  // namespace program_process
