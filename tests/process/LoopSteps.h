#pragma once
// The steps a driver takes inside the real program's own event loop, each once the program is
// ready for it.
#include <QCoreApplication>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

namespace driver {

inline constexpr int kPollMilliseconds = 10;
inline constexpr int kStepTimeLimitMilliseconds = 10000;

// Ends the process with a status that none of the program's own ends gives.
[[noreturn]] inline void GiveUp(const std::string& why) {
  std::fprintf(stderr, "driver: %s\n", why.c_str());
  std::_Exit(3);
}

// Runs the step from the event loop once the condition holds.
inline void When(const std::string& what, const std::function<bool()>& ready, const std::function<void()>& step,
                 int waited = 0) {
  if (ready()) {
    step();
    return;
  }
  if (waited >= kStepTimeLimitMilliseconds) GiveUp("no " + what);
  QTimer::singleShot(kPollMilliseconds, qApp, [=] { When(what, ready, step, waited + kPollMilliseconds); });
}

}  // namespace driver
