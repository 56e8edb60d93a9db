// The log's decimal mark in the user's locale, through the real program as a process. Each
// locale is made with localedef into a folder of the test's own (LOCPATH), so no locale of the
// system's is needed; the program runs with it as LANG and logs one record, whose numbers must
// carry the mark of the C library's numeric locale, the one the system's spreadsheets follow.
#include <spawn.h>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/CaseName.h"
#include "tests/support/FileContent.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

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

bool IsLocaleOrHomeVariable(std::string_view entry) {
  return entry.starts_with("LANG") || entry.starts_with("LC_") || entry.starts_with("LOCPATH=") ||
         entry.starts_with("HOME=") || entry.starts_with("XDG_CONFIG_HOME=");
}

// Runs the program with the environment's variables but those of locale and home, which the
// given ones replace; gives its wait status.
int RunLogDrivenProgram(const std::vector<std::string>& variables) {
  std::vector<std::string> environment;
  for (char** entry = environ; *entry; ++entry)
    if (!IsLocaleOrHomeVariable(*entry)) environment.emplace_back(*entry);
  environment.insert(environment.end(), variables.begin(), variables.end());
  std::vector<char*> envp;
  for (std::string& entry : environment) envp.push_back(entry.data());
  envp.push_back(nullptr);
  char path[] = LOG_DRIVEN_PROGRAM_PATH;
  char* argv[] = {path, nullptr};
  pid_t pid = 0;
  if (posix_spawn(&pid, path, nullptr, nullptr, argv, envp.data()) != 0) return -1;
  int status = 0;
  waitpid(pid, &status, 0);
  return status;
}

// A number's shape: each digit as 0, its sign left out.
std::string Shape(std::string_view number) {
  std::string shape;
  for (char c : number)
    if (c != '-') shape += std::isdigit(static_cast<unsigned char>(c)) ? '0' : c;
  return shape;
}

std::vector<std::string> Split(const std::string& text, const std::string& separator) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (size_t end; (end = text.find(separator, start)) != std::string::npos; start = end + separator.size())
    parts.push_back(text.substr(start, end - start));
  parts.push_back(text.substr(start));
  return parts;
}

class LogDecimalMark : public ::testing::TestWithParam<LocaleCase> {
 protected:
  void SetUp() override { fs::create_directories(locales); }
  void TearDown() override { fs::remove_all(folder); }

  const fs::path folder = fs::temp_directory_path() / ("decimal-mark-" + std::string(GetParam().locale) + "-" +
                                                       std::to_string(getpid()));
  const fs::path locales = folder / "locales";
  const fs::path home = folder / "home";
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

  const int status = RunLogDrivenProgram({"LANG=" + locale, "LOCPATH=" + locales.string(), "HOME=" + home.string(),
                                 "XDG_CONFIG_HOME=" + (home / ".config").string(), "QT_QPA_PLATFORM=offscreen"});
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "wait status " << status;

  std::vector<fs::path> logs;
  for (const fs::directory_entry& entry : fs::directory_iterator(home / "Documents")) logs.push_back(entry.path());
  ASSERT_EQ(logs.size(), 1u);
  const std::vector<std::string> lines = Split(testing_support::FileContent(logs[0]), "\r\n");
  ASSERT_GE(lines.size(), 3u);
  // time; U_in; U_out; I_out; P_out; RPM; Temp; as "00.000" or "00.0" with the locale's mark.
  const std::vector<std::string> fields = Split(lines[2], ";");
  ASSERT_GE(fields.size(), 7u) << lines[2];
  const std::string mark = param.mark;
  for (size_t field : {1, 2, 3}) EXPECT_EQ(Shape(fields[field]), "00" + mark + "000") << lines[2];
  for (size_t field : {4, 6}) EXPECT_EQ(Shape(fields[field]), "00" + mark + "0") << lines[2];
}

INSTANTIATE_TEST_SUITE_P(Locales, LogDecimalMark, ::testing::ValuesIn(kLocales), testing_support::NameOfCase);

}  // namespace
