// Connects the real program to one given port, from inside its own process: this file is linked
// with the program's own main. HYDROMON_PORT names the port, which is then the system's only one
// (a pseudo-terminal never shows in the system's own list), and Connect is clicked once it is
// listed; the log is on, as the program starts with it. With HYDROMON_EXIT_IN_LOOP set, once it
// is connected, a line on standard input makes it call exit(1) from inside the event loop while
// the windows are open, as Qt's X11 connection ends the process when the display goes. With
// HYDROMON_QUIT_AFTER_RECORD set, it quits as File > Quit does once the log has a record.
#include <unistd.h>

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QTimer>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include "monitor/WindowMain.h"
#include "tests/process/LoopSteps.h"
#include "tests/support/OnePortSerialSystem.h"
#include "toolkit/Application.h"

namespace {

using driver::GiveUp;
using driver::When;

void ConnectThen(const std::function<void(WindowMain&)>& next) {
  When("port in the list", [] {
    toolkit::Ref<WindowMain> window = single::WindowMain();
    return window->SerialPortsPopupMenu()->ListCount() == 1 && window->ConnectButton()->Enabled();
  }, [next] {
    toolkit::Ref<WindowMain> window = single::WindowMain();
    window->ConnectButton()->Push();
    next(*window);
  });
}

void ExitWhenAsked(WindowMain&) {
  auto* asked = new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read, qApp);
  QObject::connect(asked, &QSocketNotifier::activated, asked, [] { std::exit(1); });
}

// The log's last time text changes with each record.
void QuitAfterRecord(WindowMain& window) {
  When("log record", [before = window.timeStampLastLog] { return single::WindowMain()->timeStampLastLog != before; },
       [] { toolkit::runtime::Quit(); });
}

// Runs as the application object is made: the seam goes in before the runtime installs the real
// ones, and the steps wait for the loop.
void Arrange() {
  const char* port = std::getenv("HYDROMON_PORT");
  if (!port) GiveUp("no HYDROMON_PORT");
  toolkit::InstallSerialSystem(std::make_unique<testing_support::OnePortSerialSystem>(port));
  std::function<void(WindowMain&)> then = [](WindowMain&) {};
  if (std::getenv("HYDROMON_EXIT_IN_LOOP")) then = ExitWhenAsked;
  if (std::getenv("HYDROMON_QUIT_AFTER_RECORD")) then = QuitAfterRecord;
  QTimer::singleShot(0, [then] { ConnectThen(then); });
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(Arrange)
