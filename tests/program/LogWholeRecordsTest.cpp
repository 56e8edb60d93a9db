// The main window's log when a record cannot get into the day's file whole: while the disk
// fills up and gets room again, and after a process died in the middle of a record. The day's
// file keeps its two header lines, each of its other lines is one whole record, none twice, and
// the tick after room comes back logs its own time.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "tests/support/FileContent.h"
#include "tests/support/SmallDisk.h"
#include "tests/support/program/ConnectedProgram.h"
#include "toolkit/Exceptions.h"

namespace {

namespace fs = std::filesystem;

const std::string kHeader = "LOG KORVENAL\r\n  time  ;  U_in[V]; U_out[V]; I_out[A]; P_out[W]; RPM; Temp[0C];\r\n";

class DaysLog : public ::testing::Test {
 protected:
  // Every tick a second apart, from when both devices count as silent.
  void SetUp() override { environment().clock.SetMilliseconds(3000); }

  testing_support::TestEnvironment& environment() { return program_.environment; }
  std::string DaysFile() const { return program_.environment.documents.Folder() + "/2024_03_07_LogKorvenal_COM0.csv"; }

  // One logging tick, a second after the last; the error number of the IOException it raised.
  std::optional<int> Tick() {
    WindowMain& window = *program_.window;
    environment().clock.SetMilliseconds(environment().clock.Milliseconds() + 1000);
    const std::string lastTime = window.timeStampLastLog;
    try {
      window.TimerLog_Action(*window.TimerLog());
    } catch (const toolkit::IOException& e) {
      EXPECT_EQ(window.timeStampLastLog, lastTime) << "a tick that failed is tried again";
      return e.ErrorNumber();
    }
    logged_ += window.timeStampLastLog + ";-01.000;-01.000;-01.000;-01.0;-01;-01.0;\r\n";
    return std::nullopt;
  }

  // The day's file holds its header and the record of each tick that went through, in order;
  // or nothing at all, while no tick has got its header in.
  void ExpectTheDaysFileWhole(bool there) {
    ASSERT_EQ(fs::exists(DaysFile()), there);
    if (!there) return;
    EXPECT_EQ(testing_support::FileContent(DaysFile()), kHeader + logged_);
  }

  program_fixtures::ConnectedProgram program_;
  std::string logged_;
};

class LogOnAFullDisk : public DaysLog {};
class LogAfterADeath : public DaysLog {};

// Killed or cut off from its power, a process left its last record cut ("24.5" of "24.515"):
// the next tick's record is one write of its own on a line of its own, and the cut text is gone.
TEST_F(LogAfterADeath, TheNextRecordBeginsALineOfItsOwn) {
  logged_ = "10:00:01;24.500;24.515;02.500;61.3;1200;25.3;\r\n";
  std::ofstream(DaysFile(), std::ios::binary) << kHeader << logged_ << "10:00:02;24.500;24.5";
  const int writes = environment().files.Writes();
  EXPECT_EQ(Tick(), std::nullopt);
  EXPECT_EQ(environment().files.Writes() - writes, 1);
  ExpectTheDaysFileWhole(true);
}

TEST_F(LogOnAFullDisk, EveryLineStaysOneWholeRecordAndTheTickAfterRoomComesBackLogs) {
  const int64_t headerAndPart = static_cast<int64_t>(kHeader.size()) + 20;
  const struct {
    std::optional<int64_t> room;  // none: as much as the disk takes
    bool fails;
    bool fileThere;
  } ticks[] = {
      {0, true, false},              // no byte of the header
      {30, true, false},             // part of the header
      {headerAndPart, true, true},   // the header, part of the record
      {0, true, true},               // nothing of the record
      {std::nullopt, false, true},   // room again: this tick's record
      {25, true, true},              // part of the next
      {std::nullopt, false, true},
      {std::nullopt, false, true},
  };
  for (const auto& tick : ticks) {
    SCOPED_TRACE(testing::Message() << "room " << tick.room.value_or(-1));
    environment().files.SetRoom(tick.room);
    EXPECT_EQ(Tick(), tick.fails ? std::optional<int>(ENOSPC) : std::nullopt);
    ExpectTheDaysFileWhole(tick.fileThere);
  }
  EXPECT_EQ(program_.window->timeStampLastLog, "10:00:11");
}

// The same on a real full disk, which gives its room by the page: the record that crosses the
// last page's end is the one cut.
TEST_F(LogOnAFullDisk, OnARealFullDiskEveryLineStaysOneWholeRecord) {
  testing_support::SmallDisk disk(environment().documents.Folder());
  if (!disk.WhyNone().empty()) GTEST_SKIP() << "no small disk: " << disk.WhyNone();

  ASSERT_EQ(disk.Fill(), ENOSPC);
  for (int retry = 0; retry < 2; ++retry) {
    EXPECT_EQ(Tick(), ENOSPC);
    ExpectTheDaysFileWhole(false);
  }

  disk.Empty();
  EXPECT_EQ(Tick(), std::nullopt);
  ExpectTheDaysFileWhole(true);

  ASSERT_EQ(disk.Fill(), ENOSPC);
  int logged = 0;
  std::optional<int> failure;
  while (!failure && logged < 10000) {
    failure = Tick();
    if (!failure) ++logged;
    ExpectTheDaysFileWhole(true);
  }
  EXPECT_EQ(failure, ENOSPC);
  EXPECT_GT(logged, 0) << "the last page of the day's file took records";
  EXPECT_EQ(Tick(), ENOSPC);
  ExpectTheDaysFileWhole(true);

  disk.Empty();
  EXPECT_EQ(Tick(), std::nullopt);
  ExpectTheDaysFileWhole(true);
}

}  // namespace
