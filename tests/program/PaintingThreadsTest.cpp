// Painting the main window, its trace's tall scroll bar included, keeps to one helper thread.
#include <gtest/gtest.h>

#include <QPlainTextEdit>
#include <QScrollBar>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/QtLoop.h"
#include "tests/support/program/ConnectedProgram.h"

namespace {

// The process's threads that Qt's global pool runs.
int PooledThreads() {
  int pooled = 0;
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
    std::ifstream comm(task.path() / "comm");
    std::string name;
    std::getline(comm, name);
    if (name == "Thread (pooled)") ++pooled;
  }
  return pooled;
}

// Qt's painter hands a tall fill to its pool, a thread per core unless told otherwise.
TEST(MainWindowPainting, PaintingTheWindowAndTheTracesScrollBarWakesOneHelperThreadAtMost) {
  program_fixtures::ConnectedProgram program;
  WindowMain& window = *program.window;
  window.TabPanel1()->SetValue(1);
  auto* shownTrace = window.ContentWidget()->findChild<QPlainTextEdit*>();
  ASSERT_NE(shownTrace, nullptr);
  testing_support::RunQtLoopFor(1000);  // the window shows
  shownTrace->verticalScrollBar()->repaint();
  EXPECT_LE(PooledThreads(), 1);
}

}  // namespace
