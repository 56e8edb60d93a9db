#pragma once
// The real program as a child process of a test, on a pseudo-terminal of the test's own as its
// one serial port.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace program_process {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

inline bool Eventually(const std::function<bool()>& holds, std::chrono::milliseconds timeLimit) {
  const auto until = std::chrono::steady_clock::now() + timeLimit;
  while (!holds()) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(10ms);
  }
  return true;
}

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
  fs::path LockFile() const {
    std::string name = fs::path(farEnd_).lexically_relative("/dev").string();
    std::replace(name.begin(), name.end(), '/', '_');
    return fs::path("/run/lock") / ("LCK.." + name);
  }

 private:
  int near_;
  std::string farEnd_;
};

// A child process; killed, if it still runs, when this goes.
class Process {
 public:
  // The environment is the test's, with the given variables set, or unset where empty.
  Process(const std::vector<std::string>& arguments, const std::map<std::string, std::string>& changes,
          const std::function<void(posix_spawn_file_actions_t&)>& redirect) {
    std::vector<std::string> environment;
    for (char** entry = environ; *entry; ++entry) {
      const std::string variable = *entry;
      if (!changes.count(variable.substr(0, variable.find('=')))) environment.push_back(variable);
    }
    for (const auto& [name, value] : changes)
      if (!value.empty()) environment.push_back(name + "=" + value);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    redirect(actions);
    const int spawned = posix_spawnp(&pid_, arguments[0].c_str(), &actions, nullptr, Pointers(arguments).data(),
                                     Pointers(environment).data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) throw std::runtime_error("cannot start " + arguments[0] + ": " + std::strerror(spawned));
  }
  ~Process() {
    if (status_) return;
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  Process(const Process&) = delete;
  Process& operator=(const Process&) = delete;

  pid_t Pid() const { return pid_; }
  // The status waitpid gives, once it has ended within the time limit.
  std::optional<int> End(std::chrono::milliseconds timeLimit) {
    if (status_) return status_;
    Eventually([this] {
      int status = 0;
      if (waitpid(pid_, &status, WNOHANG) == pid_) status_ = status;
      return status_.has_value();
    }, timeLimit);
    return status_;
  }

 private:
  static std::vector<char*> Pointers(const std::vector<std::string>& texts) {
    std::vector<char*> pointers;
    for (const std::string& text : texts) pointers.push_back(const_cast<char*>(text.c_str()));
    pointers.push_back(nullptr);
    return pointers;
  }

  pid_t pid_ = -1;
  std::optional<int> status_;
};

// A wait status in words.
inline std::string Describe(int status) {
  if (WIFEXITED(status)) return "exit status " + std::to_string(WEXITSTATUS(status));
  if (WIFSIGNALED(status)) return std::string("killed by ") + strsignal(WTERMSIG(status));
  return "status " + std::to_string(status);
}

}  // namespace program_process
