#pragma once
// A real disk that fills up: a 16 KiB tmpfs standing in for a folder. It is mounted in a mount
// namespace of a child process's own, so that no one else sees it and it goes with the child;
// where the process may not mount (an ordinary user), the child enters a user namespace of its
// own first. The test reaches the disk through the child's root in /proc: the folder becomes a
// link to it, and is a plain empty folder again once the disk is gone.
#include <sys/types.h>

#include <string>

namespace testing_support {

class SmallDisk {
 public:
  explicit SmallDisk(std::string folder);
  ~SmallDisk();
  SmallDisk(const SmallDisk&) = delete;
  SmallDisk& operator=(const SmallDisk&) = delete;

  // Empty once the folder stands on the disk; otherwise why it cannot be had here.
  const std::string& WhyNone() const { return whyNone_; }

  // Another file takes every byte left: the error that stopped it, ENOSPC once the disk is full.
  int Fill();
  // It gives them back.
  void Empty();

 private:
  std::string Filler() const { return folder_ + "/filler"; }

  std::string folder_;
  std::string mountPoint_;  // the tmpfs's place, in the child's namespace
  std::string whyNone_;
  pid_t child_ = -1;
  int holding_ = -1;  // the child keeps the disk until this is closed
};

}  // namespace testing_support
