// A log that cannot be written reaches the person at the desktop: the logging tick's failure
// opens the toolkit's error report window once, naming the file or folder and the system's
// reason, and no message box of the program's.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/CaughtErrorReports.h"
#include "tests/support/FileContent.h"
#include "tests/support/TemporaryHome.h"
#include "tests/support/program/ConnectedProgram.h"
#include "toolkit/RealServices.h"
#include "toolkit/Timer.h"

namespace {

using Mode = testing_support::TestDocuments::Mode;

const std::string kHeader = "LOG KORVENAL\r\n  time  ;  U_in[V]; U_out[V]; I_out[A]; P_out[W]; RPM; Temp[0C];\r\n";

class LogFailureReport : public ::testing::Test {
 protected:
  void Advance(int milliseconds) {
    for (int ms = 0; ms < milliseconds; ++ms) {
      program.environment.clock.SetMilliseconds(program.environment.clock.Milliseconds() + 1);
      toolkit::FireDueTimers();
    }
  }

  program_fixtures::ConnectedProgram program;
  testing_support::TestDocuments& documents = program.environment.documents;
  testing_support::RecordingDialogs& dialogs = program.environment.dialogs;
};

TEST_F(LogFailureReport, EveryFailingTickOfARunOpensOneReportAndNoMessageBox) {
  documents.SetMode(Mode::ReadOnly);
  const std::string file = *documents.Locate().path + "/2024_03_07_LogKorvenal_COM0.csv";
  Advance(3000);  // six logging ticks, each failing
  ASSERT_EQ(dialogs.errorReports.size(), 1u);
  const std::string& report = dialogs.errorReports.front();
  EXPECT_EQ(report.rfind("A file could not be written.\n\n", 0), 0u) << report;
  EXPECT_NE(report.find(file), std::string::npos) << report;
  EXPECT_NE(report.find(std::strerror(ENOTDIR)), std::string::npos) << report;
  EXPECT_TRUE(dialogs.messages.empty());

  documents.SetMode(Mode::Normal);
  Advance(1000);  // the log is written again: the run of failures is over
  documents.SetMode(Mode::Missing);
  Advance(1000);
  ASSERT_EQ(dialogs.errorReports.size(), 2u);
  EXPECT_EQ(dialogs.errorReports.back().rfind("Something the program needed was missing.\n\n", 0), 0u)
      << dialogs.errorReports.back();
  EXPECT_TRUE(dialogs.messages.empty());
}

// The real Documents folder service: a file in the folder's place is named in the report with
// the system's reason, and once it is gone the day's file begins with its header.
TEST_F(LogFailureReport, ADocumentsFolderThatCannotBeMadeIsNamedWithTheSystemsReason) {
  testing_support::TemporaryHome home;
  toolkit::InstallDocuments(toolkit::real::MakeDocuments());  // in place of the test's folder
  std::ofstream(home.Documents()) << "";
  testing_support::CaughtErrorReports caught;
  Advance(1000);
  const std::string why = "The Documents folder " + home.Documents() + " could not be made: " + std::strerror(EEXIST);
  EXPECT_EQ(dialogs.errorReports,
            std::vector<std::string>{"Something the program needed was missing.\n\n" + why +
                                     ".\n\nThe program keeps running and will try again. While it keeps failing, "
                                     "this message is not shown again."});
  ASSERT_FALSE(caught.lines.empty());
  EXPECT_EQ(caught.lines.front(), "Unhandled exception: NilObjectException: " + why);

  std::filesystem::remove(home.Documents());
  Advance(1000);
  EXPECT_EQ(testing_support::FileContent(home.Documents() + "/2024_03_07_LogKorvenal_COM0.csv").rfind(kHeader, 0), 0u);
}

}  // namespace
