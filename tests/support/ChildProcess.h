#pragma once
// A test's child process, started with posix_spawn: its end awaited with a time limit, and
// killed if it still runs when the test lets it go.
#include <signal.h>
#include <spawn.h>
#include <stdio.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace testing_support {

// Whether the condition comes to hold within the time limit, looked at every 10 ms.
inline bool Eventually(const std::function<bool()>& holds, std::chrono::milliseconds timeLimit) {
  const auto until = std::chrono::steady_clock::now() + timeLimit;
  while (!holds()) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

class ChildProcess {
 public:
  // The environment is the test's, with the given variables set, or unset where empty; redirect
  // arranges the child's descriptors.
  ChildProcess(const std::vector<std::string>& arguments, const std::map<std::string, std::string>& changes,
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
  ~ChildProcess() {
    if (status_) return;
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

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
  // Sends the signal unless it has ended already, then waits for its end as End does.
  std::optional<int> Stop(int signal, std::chrono::milliseconds timeLimit) {
    if (End(std::chrono::milliseconds(0))) return status_;
    kill(pid_, signal);
    return End(timeLimit);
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
inline std::string DescribeWaitStatus(int status) {
  if (WIFEXITED(status)) return "exit status " + std::to_string(WEXITSTATUS(status));
  if (WIFSIGNALED(status)) return std::string("killed by ") + strsignal(WTERMSIG(status));
  return "status " + std::to_string(status);
}

// The first line a child announces through a pipe (a port's path, a display's number), without
// its line end; none when the pipe closes first. The read end is closed.
inline std::optional<std::string> AnnouncedLine(int readEnd) {
  FILE* announced = fdopen(readEnd, "r");
  if (!announced) {
    close(readEnd);
    return std::nullopt;
  }
  char line[256] = {};
  const bool read = std::fgets(line, sizeof line, announced) != nullptr;
  std::fclose(announced);
  if (!read) return std::nullopt;
  std::string text = line;
  text.erase(text.find_last_not_of("\r\n") + 1);
  return text;
}

}  // namespace testing_support
