// The log's decimal mark in the user's locale, through the real program as a process. Each
// locale is made with localedef into a folder of the test's own (LOCPATH), so no locale of the
// system's is needed; the program runs with it as LANG and logs one record, whose numbers must
// carry the mark of the C library's numeric locale, the one the system's spreadsheets follow.
#include <gtest/gtest.h>

#include <cctype>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tests/process/PseudoTerminal.h"
#include "tests/support/CaseName.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/FileContent.h"
#include "tests/support/SplitText.h"

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;
using program_process::PseudoTerminal;
using testing_support::SplitText;

constexpr auto kRecordTimeLimit = 30s;

struct LocaleCase {
  const char* name;
  const char* locale;  // localedef's source, made as LOCALE.UTF-8
  const char* mark;    // the C library's decimal mark there
  friend void PrintTo(const LocaleCase& c, std::ostream* out) { *out << c.locale; }
};

// In Arabic (Egypt) Qt's own locale data has "٫", the C library ".".
const LocaleCase kLocales[] = {
    {"ArabicEgypt", "ar_EG", "."},
    {"GermanGermany", "de_DE", ","},
    {"EnglishUnitedStates", "en_US", "."},
    {"FrenchFrance", "fr_FR", ","},
};

// The locale variables of the test's environment, which the program must not see beside LANG.
std::map<std::string, std::string> WithoutLocaleVariables() {
  std::map<std::string, std::string> unset;
  for (char** entry = environ; *entry; ++entry) {
    const std::string_view variable = *entry;
    if (variable.starts_with("LC_") || variable.starts_with("LANGUAGE="))
      unset.emplace(variable.substr(0, variable.find('=')), "");
  }
  return unset;
}

// A number's shape: each digit as 0, its sign left out.
std::string Shape(std::string_view number) {
  std::string shape;
  for (char c : number)
    if (c != '-') shape += std::isdigit(static_cast<unsigned char>(c)) ? '0' : c;
  return shape;
}

class LogDecimalMark : public ::testing::TestWithParam<LocaleCase> {
 protected:
  void SetUp() override { fs::create_directories(locales); }
  void TearDown() override { fs::remove_all(folder); }

  const fs::path folder = fs::temp_directory_path() / ("decimal-mark-" + std::string(GetParam().locale) + "-" +
                                                       std::to_string(getpid()));
  const fs::path locales = folder / "locales";
  const fs::path home = folder / "home";
  const PseudoTerminal port;
};

TEST_P(LogDecimalMark, TheLogsNumbersCarryTheCLibrarysMark) {
  const LocaleCase& param = GetParam();
  const std::string locale = std::string(param.locale) + ".UTF-8";
  const fs::path made = folder / "localedef.log";
  const std::string command = "localedef -i " + std::string(param.locale) + " -f UTF-8 '" + (locales / locale).string() +
                              "' > '" + made.string() + "' 2>&1";
  if (std::system(command.c_str()) != 0)
    GTEST_SKIP() << "localedef cannot make " << locale << " here (its source comes with Debian's locales package): "
                 << testing_support::FileContent(made);

  std::map<std::string, std::string> environment = WithoutLocaleVariables();
  environment.insert({{"LANG", locale},
                      {"LOCPATH", locales.string()},
                      {"HOME", home.string()},
                      {"XDG_CONFIG_HOME", (home / ".config").string()},
                      {"QT_QPA_PLATFORM", "offscreen"},
                      {"HYDROMON_PORT", port.FarEnd()},
                      {"HYDROMON_QUIT_AFTER_RECORD", "1"}});
  testing_support::ChildProcess program({CONNECTED_PROGRAM_PATH}, environment, [](posix_spawn_file_actions_t&) {});
  const std::optional<int> status = program.End(kRecordTimeLimit);
  ASSERT_TRUE(status) << "no record logged in " << kRecordTimeLimit.count() << " s";
  ASSERT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << testing_support::DescribeWaitStatus(*status);

  std::vector<fs::path> logs;
  for (const fs::directory_entry& entry : fs::directory_iterator(home / "Documents")) logs.push_back(entry.path());
  ASSERT_EQ(logs.size(), 1u);
  const std::vector<std::string> lines = SplitText(testing_support::FileContent(logs[0]), "\r\n");
  ASSERT_GE(lines.size(), 3u);
  // time; U_in; U_out; I_out; P_out; RPM; Temp; as "00.000" or "00.0" with the locale's mark.
  const std::vector<std::string> fields = SplitText(lines[2], ";");
  ASSERT_GE(fields.size(), 7u) << lines[2];
  const std::string mark = param.mark;
  for (size_t field : {1, 2, 3}) EXPECT_EQ(Shape(fields[field]), "00" + mark + "000") << lines[2];
  for (size_t field : {4, 6}) EXPECT_EQ(Shape(fields[field]), "00" + mark + "0") << lines[2];
}

INSTANTIATE_TEST_SUITE_P(Locales, LogDecimalMark, ::testing::ValuesIn(kLocales), testing_support::NameOfCase);

}  // namespace
