#include "toolkit/QuitSignals.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <system_error>

namespace toolkit {
namespace {

constexpr std::array kQuitSignals = {SIGTERM, SIGHUP, SIGINT};

// All the handler touches: lock-free atomics, and a descriptor it writes one byte to.
std::atomic<int> FirstCaught{0};
std::atomic<int> WakeDescriptor{-1};
std::array<struct sigaction, kQuitSignals.size()> FormerActions;

void OnQuitSignal(int number) {
  int none = 0;
  if (!FirstCaught.compare_exchange_strong(none, number)) {
    // Asked again while ending: the signal does now what it does by default.
    struct sigaction byDefault {};
    byDefault.sa_handler = SIG_DFL;
    sigaction(number, &byDefault, nullptr);
    raise(number);
    return;
  }
  const int savedErrno = errno;
  const char wake = 0;
  [[maybe_unused]] const ssize_t written = write(WakeDescriptor.load(), &wake, 1);
  errno = savedErrno;
}

}  // namespace

QuitSignals::QuitSignals(std::function<void()> quit) : quit_(std::move(quit)) {
  if (pipe2(pipe_, O_CLOEXEC | O_NONBLOCK) != 0)
    throw std::system_error(errno, std::generic_category(), "no pipe for the quit signals");
  FirstCaught = 0;
  WakeDescriptor = pipe_[1];
  notifier_ = std::make_unique<QSocketNotifier>(pipe_[0], QSocketNotifier::Read);
  QObject::connect(notifier_.get(), &QSocketNotifier::activated, notifier_.get(), [this] {
    notifier_->setEnabled(false);  // once is enough: a second signal ends the process in its handler
    quit_();
  });
  struct sigaction action {};
  action.sa_handler = OnQuitSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (size_t i = 0; i < kQuitSignals.size(); ++i) {
    sigaction(kQuitSignals[i], nullptr, &FormerActions[i]);
    // A signal ignored from the start (nohup, a shell's background job) stays ignored.
    if (FormerActions[i].sa_handler != SIG_IGN) sigaction(kQuitSignals[i], &action, nullptr);
  }
}

QuitSignals::~QuitSignals() {
  for (size_t i = 0; i < kQuitSignals.size(); ++i) sigaction(kQuitSignals[i], &FormerActions[i], nullptr);
  notifier_.reset();
  WakeDescriptor = -1;
  close(pipe_[0]);
  close(pipe_[1]);
}

int QuitSignals::Caught() { return FirstCaught; }

}  // namespace toolkit
