// The real program ended from outside while it is connected and logging: its display goes away,
// or a signal asks it to end. It runs as a process of its own (the program's main with
// ConnectDriver.cpp) in a home of its own, on a pseudo-terminal of the test's as its one port.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/process/PseudoTerminal.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/FileContent.h"

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;
using program_process::PseudoTerminal;
using testing_support::ChildProcess;
using testing_support::DescribeWaitStatus;
using testing_support::Eventually;
using testing_support::FileContent;

constexpr auto kStartTimeLimit = 20s;
constexpr auto kEndTimeLimit = 20s;

class ProgramEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/hydromon-end-XXXXXX";
    if (!mkdtemp(pattern)) throw std::runtime_error("no temporary folder");
    home_ = pattern;
  }
  void TearDown() override {
    close(input_);
    fs::remove_all(home_);
    // A program the test gave up on is killed, and its lock file stays behind.
    if (program_ && LockedByProgram()) fs::remove(port_.LockFile());
  }

  // Starts the connected program on the given platform; its standard input comes from the test,
  // its standard error goes to a file.
  void Start(std::map<std::string, std::string> environment) {
    environment.insert({{"HOME", home_.string()},
                        {"XDG_RUNTIME_DIR", home_.string()},
                        {"XDG_CONFIG_HOME", (home_ / ".config").string()},
                        {"HYDROMON_PORT", port_.FarEnd()}});
    int input[2];
    if (pipe(input) != 0) throw std::runtime_error("no pipe");
    const std::string errors = ErrorsPath().string();
    program_.emplace(std::vector<std::string>{CONNECTED_PROGRAM_PATH}, environment,
                     [&](posix_spawn_file_actions_t& actions) {
                       posix_spawn_file_actions_adddup2(&actions, input[0], STDIN_FILENO);
                       posix_spawn_file_actions_addclose(&actions, input[1]);
                       posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errors.c_str(),
                                                        O_WRONLY | O_CREAT | O_TRUNC, 0600);
                     });
    close(input[0]);
    input_ = input[1];
  }
  void Say(const std::string& line) { ASSERT_EQ(write(input_, line.data(), line.size()), ssize_t(line.size())); }

  // Until the program has its port open and the log holds a record.
  void AwaitConnectedAndLogging() {
    ASSERT_TRUE(Eventually([&] { return LockedByProgram(); }, kStartTimeLimit))
        << "no lock file " << port_.LockFile() << " of the program's; standard error: " << FileContent(ErrorsPath());
    ASSERT_TRUE(Eventually([&] { return LogLineCount() >= 3; }, kStartTimeLimit)) << "no log record";
    errorsBeforeEnd_ = FileContent(ErrorsPath()).size();
  }

  int AwaitEnd() {
    const std::optional<int> status = program_->End(kEndTimeLimit);
    if (!status) throw std::runtime_error("the program did not end");
    return *status;
  }

  // The day's log holds whole lines only: it ends with a line end.
  void ExpectWholeLogLines() {
    const std::string log = FileContent(LogPath());
    EXPECT_TRUE(log.size() >= 2 && log.compare(log.size() - 2, 2, "\r\n") == 0) << log;
  }

  // What the program wrote to standard error once it was connected and logging (the framework
  // may have had its say at the start).
  std::string ErrorsAtTheEnd() const { return FileContent(ErrorsPath()).substr(errorsBeforeEnd_); }
  const PseudoTerminal& Port() const { return port_; }
  ChildProcess& Program() { return *program_; }

 private:
  fs::path LogPath() const {
    const fs::path documents = home_ / "Documents";
    if (fs::is_directory(documents))
      for (const fs::directory_entry& entry : fs::directory_iterator(documents))
        if (entry.path().extension() == ".csv") return entry.path();
    return {};
  }
  // The port's lock file names the process that holds it on its first line.
  bool LockedByProgram() const {
    const std::string lock = FileContent(port_.LockFile());
    return lock.substr(0, lock.find('\n')) == std::to_string(program_->Pid());
  }
  size_t LogLineCount() const {
    const std::string log = LogPath().empty() ? std::string() : FileContent(LogPath());
    size_t lines = 0;
    for (size_t at = 0; (at = log.find("\r\n", at)) != std::string::npos; at += 2) ++lines;
    return lines;
  }

  fs::path ErrorsPath() const { return home_ / "stderr.txt"; }

  fs::path home_;
  PseudoTerminal port_;
  int input_ = -1;
  size_t errorsBeforeEnd_ = 0;
  std::optional<ChildProcess> program_;
};

// --- The display goes away ---------------------------------------------------------------------

class DisplayLost : public ProgramEnd {
 protected:
  // Ended with status 1, one line on standard error, its port released and its log whole.
  void ExpectTheDisplayLostEnd(const std::string& lineReason) {
    const int status = AwaitEnd();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << DescribeWaitStatus(status);
    EXPECT_EQ(ErrorsAtTheEnd(), "hydromon: the display was lost (" + lineReason + "); the program ends\n");
    EXPECT_FALSE(fs::exists(Port().LockFile()));
    ExpectWholeLogLines();
  }
};

std::optional<std::string> InPath(const std::string& program) {
  std::istringstream path(std::getenv("PATH") ? std::getenv("PATH") : "");
  for (std::string folder; std::getline(path, folder, ':');)
    if (access((fs::path(folder) / program).c_str(), X_OK) == 0) return (fs::path(folder) / program).string();
  return std::nullopt;
}

// An X server of its own, on the first free display number, which it names.
class XServer {
 public:
  explicit XServer(const std::string& path) {
    int announced[2];
    if (pipe(announced) != 0) throw std::runtime_error("no pipe");
    server_.emplace(std::vector<std::string>{path, "-displayfd", "3", "-nolisten", "tcp"},
                    std::map<std::string, std::string>{}, [&](posix_spawn_file_actions_t& actions) {
                      posix_spawn_file_actions_adddup2(&actions, announced[1], 3);
                      posix_spawn_file_actions_addclose(&actions, announced[0]);
                      posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
                    });
    close(announced[1]);
    const std::optional<std::string> number = testing_support::AnnouncedLine(announced[0]);
    if (!number) throw std::runtime_error("Xvfb named no display");
    display_ = ":" + *number;
  }
  ~XServer() { Kill(); }
  XServer(const XServer&) = delete;
  XServer& operator=(const XServer&) = delete;

  const std::string& Display() const { return display_; }
  // Ends it as a session's end does, leaving no lock of its display behind.
  void Kill() { server_->Stop(SIGTERM, kEndTimeLimit); }

 private:
  std::optional<ChildProcess> server_;
  std::string display_;
};

TEST_F(DisplayLost, ItsXServerKilledTheProgramEndsWithStatusOneAndOneLine) {
  const std::optional<std::string> xvfb = InPath("Xvfb");
  if (!xvfb) GTEST_SKIP() << "Xvfb is not installed (Debian package xvfb)";
  XServer server(*xvfb);
  Start({{"QT_QPA_PLATFORM", "xcb"}, {"DISPLAY", server.Display()}, {"WAYLAND_DISPLAY", ""}});
  ASSERT_NO_FATAL_FAILURE(AwaitConnectedAndLogging());
  server.Kill();
  ExpectTheDisplayLostEnd("the connection to DISPLAY " + server.Display() + " broke");
}

// Without a display: the framework's exit from inside its loop, as its X11 connection makes it.
TEST_F(DisplayLost, AnExitFromInsideTheEventLoopEndsTheSameWay) {
  Start({{"QT_QPA_PLATFORM", "offscreen"}, {"HYDROMON_EXIT_IN_LOOP", "1"}});
  ASSERT_NO_FATAL_FAILURE(AwaitConnectedAndLogging());
  ASSERT_NO_FATAL_FAILURE(Say("exit\n"));
  ExpectTheDisplayLostEnd("its connection broke");
}

// --- A signal asks it to end -------------------------------------------------------------------

class QuitSignal : public ProgramEnd, public ::testing::WithParamInterface<int> {};

// The end of File > Quit: the port closed with its lock file gone, the log whole; the status
// says which signal ended it.
TEST_P(QuitSignal, EndsTheWayQuitDoesWithStatus128PlusItsNumber) {
  const int signal = GetParam();
  Start({{"QT_QPA_PLATFORM", "offscreen"}});
  ASSERT_NO_FATAL_FAILURE(AwaitConnectedAndLogging());
  kill(Program().Pid(), signal);
  const int status = AwaitEnd();
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 128 + signal) << DescribeWaitStatus(status);
  EXPECT_FALSE(fs::exists(Port().LockFile()));
  ExpectWholeLogLines();
}

INSTANTIATE_TEST_SUITE_P(EachSignal, QuitSignal, ::testing::Values(SIGTERM, SIGHUP, SIGINT),
                         [](const ::testing::TestParamInfo<int>& signal) { return std::string(sigabbrev_np(signal.param)); });

}  // namespace
