#include "tests/support/SmallDisk.h"

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string_view>
#include <system_error>

namespace testing_support {
namespace {

namespace fs = std::filesystem;

// What the child met on its way to the disk: 0 for each step that went through or was not
// needed, otherwise the system's error.
struct ChildReport {
  int mountNamespace = 0;
  int userNamespace = 0;
  int mounting = 0;
};

// The child runs from a fork of a process that may have many threads: from here on it makes
// system calls only, and allocates nothing.
int WriteProcFile(const char* path, std::string_view text) {
  const int descriptor = open(path, O_WRONLY | O_CLOEXEC);
  if (descriptor < 0) return errno;
  const int error = write(descriptor, text.data(), text.size()) == static_cast<ssize_t>(text.size()) ? 0 : errno;
  close(descriptor);
  return error;
}

// The user's own ids, the same inside the namespace; a process without privilege must deny
// itself setgroups before it may map its group.
int MapOwnIds(std::string_view uidMap, std::string_view gidMap) {
  if (const int error = WriteProcFile("/proc/self/setgroups", "deny")) return error;
  if (const int error = WriteProcFile("/proc/self/gid_map", gidMap)) return error;
  return WriteProcFile("/proc/self/uid_map", uidMap);
}

// A user namespace only where a mount namespace alone is refused: the child keeps every
// capability inside the one it makes, and so may mount there.
ChildReport EnterNamespacesAndMount(const char* mountPoint, std::string_view uidMap, std::string_view gidMap) {
  ChildReport report;
  if (unshare(CLONE_NEWNS) != 0) {
    report.mountNamespace = errno;
    report.userNamespace = unshare(CLONE_NEWUSER | CLONE_NEWNS) == 0 ? MapOwnIds(uidMap, gidMap) : errno;
    if (report.userNamespace != 0) return report;
  }
  // Private, so that the mount does not reach the namespace the child came from.
  if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
      mount("tmpfs", mountPoint, "tmpfs", 0, "size=16k") != 0)
    report.mounting = errno;
  return report;
}

[[noreturn]] void RunChild(int reportTo, int holdingFrom, const char* mountPoint, std::string_view uidMap,
                           std::string_view gidMap) {
  const ChildReport report = EnterNamespacesAndMount(mountPoint, uidMap, gidMap);
  const bool told = write(reportTo, &report, sizeof report) == static_cast<ssize_t>(sizeof report);
  // The disk lasts until the parent closes its end (or ends).
  char byte = 0;
  for (ssize_t got = 1; told && got != 0;) {
    got = read(holdingFrom, &byte, 1);
    if (got < 0 && errno != EINTR) break;
  }
  _exit(0);
}

std::string Error(int errorNumber) { return std::strerror(errorNumber); }

std::string WhyNoDisk(const ChildReport& report) {
  if (report.userNamespace != 0)
    return "neither a mount namespace (" + Error(report.mountNamespace) + ") nor a user namespace with one (" +
           Error(report.userNamespace) + ") can be made here";
  if (report.mounting != 0) return "a tmpfs cannot be mounted here: " + Error(report.mounting);
  return {};
}

}  // namespace

SmallDisk::SmallDisk(std::string folder) : folder_(std::move(folder)) {
  char pattern[] = "/tmp/hydromon-disk-XXXXXX";
  if (!mkdtemp(pattern)) {
    whyNone_ = "no mount point can be made: " + Error(errno);
    return;
  }
  mountPoint_ = pattern;
  const std::string uidMap = std::to_string(geteuid()) + " " + std::to_string(geteuid()) + " 1";
  const std::string gidMap = std::to_string(getegid()) + " " + std::to_string(getegid()) + " 1";
  int reporting[2];
  int holding[2];
  if (pipe2(reporting, O_CLOEXEC) != 0) {
    whyNone_ = "no pipe: " + Error(errno);
    return;
  }
  if (pipe2(holding, O_CLOEXEC) != 0) {
    whyNone_ = "no pipe: " + Error(errno);
    close(reporting[0]);
    close(reporting[1]);
    return;
  }
  child_ = fork();
  if (child_ == 0) {
    // The parent's ends: the child would otherwise hold its own disk open.
    close(reporting[0]);
    close(holding[1]);
    RunChild(reporting[1], holding[0], mountPoint_.c_str(), uidMap, gidMap);
  }
  const int forkError = errno;
  close(reporting[1]);
  close(holding[0]);
  holding_ = holding[1];
  ChildReport report;
  const bool told = child_ > 0 && read(reporting[0], &report, sizeof report) == static_cast<ssize_t>(sizeof report);
  close(reporting[0]);
  if (child_ < 0) whyNone_ = "no child process: " + Error(forkError);
  else if (!told) whyNone_ = "the child process ended without a word";
  else whyNone_ = WhyNoDisk(report);
  if (!whyNone_.empty()) return;

  std::error_code failed;
  fs::remove(folder_, failed);
  if (!failed) fs::create_directory_symlink("/proc/" + std::to_string(child_) + "/root" + mountPoint_, folder_, failed);
  if (failed) whyNone_ = "the folder cannot be put on the disk: " + failed.message();
}

SmallDisk::~SmallDisk() {
  std::error_code ignored;
  if (fs::is_symlink(folder_, ignored)) {
    fs::remove(folder_, ignored);
    fs::create_directory(folder_, ignored);
  }
  if (holding_ >= 0) close(holding_);
  if (child_ > 0) waitpid(child_, nullptr, 0);
  if (!mountPoint_.empty()) rmdir(mountPoint_.c_str());
}

int SmallDisk::Fill() {
  const int descriptor = open(Filler().c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
  if (descriptor < 0) return errno;
  const std::string block(4096, 'x');
  while (write(descriptor, block.data(), block.size()) > 0) {
  }
  const int error = errno;
  close(descriptor);
  return error;
}

void SmallDisk::Empty() {
  std::error_code ignored;
  fs::remove(Filler(), ignored);
}

}  // namespace testing_support
