#pragma once
// The desktop's display for the GUI framework: opening it, and its loss while the program runs.
// Internal to the toolkit.
#include <QApplication>
#include <functional>
#include <memory>

namespace toolkit {

// The GUI framework's application over the desktop's display. When no display is named: nil,
// after one line on standard error. When the one named cannot be opened: that line, then the
// process ends with status 1, as the framework would end it there anyway.
std::unique_ptr<QApplication> OpenDisplay(const char* programPath);

// Runs the framework's event loop over the display. When the display goes, the framework ends
// the process from inside its loop (its X11 connection calls exit(1)). The process then ends
// there, before the exit handlers could take apart what Qt still holds: beforeEnd releases what
// would outlive the process (it must touch no widget), one line goes to standard error in place
// of the framework's own, and the status is 1.
void RunOverDisplay(const std::function<void()>& loop, void (*beforeEnd)());

}  // namespace toolkit
