#pragma once
// A text cut at each separator (lines at their line end, a record's fields at ";").
#include <string>
#include <vector>

namespace testing_support {

// The pieces between the separators; a text that ends with one has no empty piece after it.
inline std::vector<std::string> SplitText(const std::string& text, const std::string& separator) {
  std::vector<std::string> pieces;
  size_t start = 0;
  for (size_t end; (end = text.find(separator, start)) != std::string::npos; start = end + separator.size())
    pieces.push_back(text.substr(start, end - start));
  if (start < text.size()) pieces.push_back(text.substr(start));
  return pieces;
}

}  // namespace testing_support
