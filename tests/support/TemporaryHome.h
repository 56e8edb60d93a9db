#pragma once
// A fresh temporary folder as the user's home while this lives, for the real Documents folder
// service: no user-dirs file, so the Documents folder is in its default place. The environment
// is put back and the folder removed when it goes.
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace testing_support {

class TemporaryHome {
 public:
  TemporaryHome() {
    char pattern[] = "/tmp/hydromon-home-XXXXXX";
    if (!mkdtemp(pattern)) throw std::runtime_error("cannot make a temporary home folder");
    folder_ = pattern;
    Set("HOME", folder_);
    Set("XDG_CONFIG_HOME", folder_ + "/config");
  }
  ~TemporaryHome() {
    for (const auto& [name, value] : saved_) value ? setenv(name, value->c_str(), 1) : unsetenv(name);
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }
  TemporaryHome(const TemporaryHome&) = delete;
  TemporaryHome& operator=(const TemporaryHome&) = delete;

  const std::string& Folder() const { return folder_; }
  std::string Documents() const { return folder_ + "/Documents"; }

 private:
  void Set(const char* name, const std::string& value) {
    const char* former = std::getenv(name);
    saved_.emplace_back(name, former ? std::optional<std::string>(former) : std::nullopt);
    setenv(name, value.c_str(), 1);
  }

  std::string folder_;
  std::vector<std::pair<const char*, std::optional<std::string>>> saved_;
};

}  // namespace testing_support
