#pragma once
// The signals that ask the program to end: SIGTERM (logout, shutdown, kill), SIGHUP (its
// terminal closed) and SIGINT (Ctrl+C). Internal to the toolkit.
#include <QSocketNotifier>
#include <functional>
#include <memory>

namespace toolkit {

// While it exists, the first of these signals makes the event loop call quit, as a person's
// File > Quit does; a second one while the first is handled ends the process at once, as the
// signal does by default. When it goes, the signals' former handling comes back.
class QuitSignals {
 public:
  explicit QuitSignals(std::function<void()> quit);
  ~QuitSignals();
  QuitSignals(const QuitSignals&) = delete;
  QuitSignals& operator=(const QuitSignals&) = delete;

  // The number of the first signal caught since one was made; 0 when none came.
  static int Caught();

 private:
  int pipe_[2] = {-1, -1};  // the handler writes to the second, the loop reads the first
  std::unique_ptr<QSocketNotifier> notifier_;
  std::function<void()> quit_;
};

}  // namespace toolkit
