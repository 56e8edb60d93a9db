#include "toolkit/Files.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
#include <utility>

#include "toolkit/Exceptions.h"
#include "toolkit/Seams.h"

namespace toolkit {
namespace {

bool CanNameOneItem(const std::string& name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
         name.find('\0') == std::string::npos;
}

std::string Describe(const char* doing, const std::string& path, int errorNumber) {
  return std::string(doing) + " " + path + ": " + std::strerror(errorNumber);
}

// Repeats a file operation that a signal interrupted before it did anything.
template <class Operation>
int Uninterrupted(const Operation& operation) {
  int error = 0;
  do error = operation();
  while (error == EINTR);
  return error;
}

int OpenFile(const std::string& path, int flags, int& descriptor) {
  return Uninterrupted([&] { return Files().Open(path, O_CLOEXEC | flags, descriptor); });
}

// How much a look for the last line end reads at a time: more than a record's line.
constexpr int64_t kLookBack = 512;

// The length of the file's whole lines, up to and including its last line end: 0 when it has
// none; nothing when it cannot be read.
std::optional<int64_t> WholeLinesLength(int descriptor, int64_t length) {
  std::string block;
  for (int64_t end = length; end > 0;) {
    const int64_t start = std::max<int64_t>(end - kLookBack, 0);
    const size_t count = static_cast<size_t>(end - start);
    if (Uninterrupted([&] { return Files().Read(descriptor, start, count, block); }) != 0 || block.size() != count)
      return std::nullopt;
    const size_t lineEnd = block.rfind(TextOutputStream::LineEnd.back());
    if (lineEnd != std::string::npos) return start + static_cast<int64_t>(lineEnd) + 1;
    end = start;
  }
  return 0;
}

}  // namespace

Ref<FolderItem> FolderItem::Child(const std::string& name) const {
  if (!CanNameOneItem(name)) return nullptr;
  const bool endsWithSeparator = !path_.empty() && path_.back() == '/';
  return New<FolderItem>(path_ + (endsWithSeparator ? "" : "/") + name);
}

bool FolderItem::Exists() {
  struct stat status {};
  lastErrorCode_ = stat(path_.c_str(), &status) == 0 ? 0 : errno;
  return lastErrorCode_ != ENOENT && lastErrorCode_ != ENOTDIR;
}

Ref<FolderItem> SpecialFolder::Documents() {
  DocumentsFolder folder = ::toolkit::Documents().Locate();
  if (!folder.path) return Ref<FolderItem>::NilBecause(std::move(folder.whyNone));
  return New<FolderItem>(std::move(*folder.path));
}

Ref<TextOutputStream> TextOutputStream::Create(const Ref<FolderItem>& item) {
  FolderItem& file = *item;
  // Made new where none stands, so that a Create that cannot finish removes only what it made.
  int descriptor = -1;
  int error = OpenFile(file.path_, O_WRONLY | O_CREAT | O_EXCL, descriptor);
  const bool made = error == 0;
  if (error == EEXIST) error = OpenFile(file.path_, O_WRONLY | O_TRUNC, descriptor);
  return Opened(file, error, descriptor, {.absent = made, .length = 0}, "cannot create");
}

// Without O_CREAT: a file gone since it was checked is not silently begun again headless.
Ref<TextOutputStream> TextOutputStream::Append(const Ref<FolderItem>& item) {
  FolderItem& file = *item;
  int descriptor = -1;
  int64_t length = 0;
  int error = OpenFile(file.path_, O_WRONLY | O_APPEND, descriptor);
  if (error == 0) {
    error = Uninterrupted([&] { return Files().Size(descriptor, length); });
    if (error != 0) Files().Close(descriptor);
  }
  return Opened(file, error, descriptor, {.absent = false, .length = length}, "cannot append to");
}

Ref<TextOutputStream> TextOutputStream::Opened(FolderItem& file, int error, int descriptor, FormerFile former,
                                               const char* doing) {
  file.lastErrorCode_ = error;
  if (error != 0) throw IOException(error, Describe(doing, file.path_, error));
  return Ref<TextOutputStream>(
      std::shared_ptr<TextOutputStream>(new TextOutputStream(descriptor, file.path_, former)));
}

TextOutputStream::~TextOutputStream() {
  if (descriptor_ >= 0) CloseFile(WriteHeldText());
}

void TextOutputStream::Write(std::string_view text) {
  if (lostText_ != 0) Fail(lostText_, "cannot write to");
  if (descriptor_ < 0) Fail(EBADF, "cannot write to");
  text_.append(text);
  lastErrorCode_ = 0;
}

void TextOutputStream::WriteLine(std::string_view text) {
  Write(text);
  Write(LineEnd);
}

void TextOutputStream::Close() {
  if (lostText_ != 0) Fail(lostText_, "cannot finish writing");
  if (descriptor_ < 0) return;
  if (const int error = WriteHeldText()) Fail(CloseFile(error), "cannot write to");
  if (const int error = CloseFile(0)) Fail(error, "cannot finish writing");
  lastErrorCode_ = 0;
}

// Gives the text held to the system in one write; 0 or the error that stopped it. A write cut
// short (the disk filling up) goes on with the rest, and so meets the error.
int TextOutputStream::WriteHeldText() {
  if (text_.empty()) return 0;
  BeginOnALineOfItsOwn();
  std::string_view rest = text_;
  while (!rest.empty()) {
    size_t written = 0;
    const int error = Uninterrupted([&] { return Files().Write(descriptor_, rest, written); });
    wroteAny_ = wroteAny_ || written > 0;
    if (error != 0) return error;
    rest.remove_prefix(written);
  }
  return 0;
}

// An appended file's last line without its line end holds cut numbers, which a spreadsheet
// would read as wrong values: it is cut away, and is then no part of what a failure puts back.
// A file that refuses to be cut (append-only) has the line ended instead; one that cannot be
// read is taken to end with a whole line.
void TextOutputStream::BeginOnALineOfItsOwn() {
  int descriptor = -1;
  if (former_.length == 0 || OpenFile(path_, O_RDONLY, descriptor) != 0) return;
  const std::optional<int64_t> wholeLines = WholeLinesLength(descriptor, former_.length);
  Files().Close(descriptor);
  if (!wholeLines || *wholeLines == former_.length) return;
  if (Uninterrupted([&] { return Files().Truncate(path_, *wholeLines); }) == 0)
    former_.length = *wholeLines;
  else
    text_.insert(0, LineEnd);
}

// Closes the file, and puts it back when its text was lost: to the given error, or as the
// system reports at closing.
int TextOutputStream::CloseFile(int error) {
  // The descriptor is gone whatever close reports; EINTR must not lead to a second close.
  const int closing = Files().Close(std::exchange(descriptor_, -1));
  if (error == 0 && closing != EINTR) error = closing;
  if (error != 0) {
    lostText_ = error;
    PutBack();
  }
  return error;
}

// A file this stream did not change is left alone (it may be a device). When putting back
// fails too (a failing disk, the file or its folder made read-only meanwhile), the cut text
// stays until the next append cuts it away; the error raised is still the one that lost the
// text.
void TextOutputStream::PutBack() {
  if (former_.absent)
    Uninterrupted([&] { return Files().Remove(path_); });
  else if (wroteAny_)
    Uninterrupted([&] { return Files().Truncate(path_, former_.length); });
}

void TextOutputStream::Fail(int errorNumber, const char* doing) {
  lastErrorCode_ = errorNumber;
  throw IOException(errorNumber, Describe(doing, path_, errorNumber));
}

}  // namespace toolkit
