// Makes the real program log one record, from inside its own process: this file is linked with
// the program's own main. The system's one serial port is a pseudo-terminal of the driver's own,
// on which nothing arrives. Once the port is listed the driver clicks Connect, and once the log
// has a record it quits as File > Quit does. The log lands in the Documents folder under HOME.
#include <fcntl.h>
#include <stdlib.h>

#include <QCoreApplication>
#include <QTimer>
#include <cstdio>
#include <memory>
#include <string>

#include "monitor/WindowMain.h"
#include "tests/support/OnePortSerialSystem.h"
#include "toolkit/Application.h"

namespace {

constexpr int kPollMilliseconds = 10;
constexpr int kTimeLimitMilliseconds = 20000;

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "log driver: %s\n", what);
  std::_Exit(3);
}

// The path of a pseudo-terminal whose far end stays open for the process's life, so that the
// port opens as an adapter's would.
std::string PseudoTerminal() {
  const int farEnd = posix_openpt(O_RDWR | O_NOCTTY);
  if (farEnd < 0 || grantpt(farEnd) != 0 || unlockpt(farEnd) != 0) Fail("no pseudo-terminal");
  return ptsname(farEnd);
}

// The driver's steps, one look per poll; the event loop runs only once the main window stands.
class Driver {
 public:
  // Gives whether the driver is done.
  bool Look() {
    if ((elapsed_ += kPollMilliseconds) > kTimeLimitMilliseconds) Fail(connected_ ? "no record logged" : "no port to connect");
    toolkit::Ref<WindowMain> window = single::WindowMain();
    if (!connected_) {
      if (window->SerialPortsPopupMenu()->ListCount() != 1 || !window->ConnectButton()->Enabled()) return false;
      stampBefore_ = window->timeStampLastLog;
      window->ConnectButton()->Push();
      connected_ = true;
      return false;
    }
    if (window->timeStampLastLog == stampBefore_) return false;
    toolkit::runtime::Quit();
    return true;
  }

 private:
  int elapsed_ = 0;
  bool connected_ = false;
  std::string stampBefore_;  // the log's last time text changes with each record
};

void Drive() {
  toolkit::InstallSerialSystem(std::make_unique<testing_support::OnePortSerialSystem>(PseudoTerminal()));
  auto* poll = new QTimer(qApp);
  poll->callOnTimeout(qApp, [poll, driver = std::make_shared<Driver>()] {
    if (driver->Look()) poll->stop();
  });
  poll->start(kPollMilliseconds);
}

}  // namespace

// Runs as the application object is made, before the runtime installs the system's ports.
Q_COREAPP_STARTUP_FUNCTION(Drive)
