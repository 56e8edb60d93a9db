#include "toolkit/Files.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/FileContent.h"
#include "tests/support/TemporaryHome.h"
#include "tests/support/TestEnvironment.h"
#include "toolkit/Exceptions.h"
#include "toolkit/RealServices.h"

namespace toolkit {
namespace {

namespace fs = std::filesystem;

// A fresh folder of its own for every test.
class Files : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/hydromon-files-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    folder_ = pattern;
  }
  void TearDown() override { fs::remove_all(folder_); }

  Ref<FolderItem> Folder() const { return New<FolderItem>(folder_); }
  Ref<FolderItem> Item(const std::string& name) const { return Folder()->Child(name); }
  std::string Content(const std::string& name) const { return testing_support::FileContent(folder_ + "/" + name); }
  void Put(const std::string& name, const std::string& content) const {
    std::ofstream(folder_ + "/" + name, std::ios::binary) << content;
  }

  std::string folder_;
};

// Runs what and gives the error number of the IOException it raised; none when it raised none.
std::optional<int> IOErrorOf(const std::function<void()>& what) {
  try {
    what();
  } catch (const IOException& e) {
    return e.ErrorNumber();
  }
  return std::nullopt;
}

TEST_F(Files, ChildNamesOneItemInTheFolderOrGivesNil) {
  const struct {
    const char* name;
    bool formed;
  } cases[] = {
      {"2024_03_07_LogKorvenal_COM0.csv", true},
      {"a b;c", true},
      {".hidden", true},
      {"", false},
      {".", false},
      {"..", false},
      {"sub/file.csv", false},
      {"/etc", false},
  };
  for (const auto& c : cases) {
    Ref<FolderItem> child = Item(c.name);
    EXPECT_EQ(!child.IsNil(), c.formed) << '"' << c.name << '"';
    if (child) {
      EXPECT_EQ(child->Path(), folder_ + "/" + c.name);
    }
  }
  EXPECT_TRUE(Item(std::string("a\0b", 3)).IsNil());
  EXPECT_EQ(New<FolderItem>(folder_ + "/")->Child("x.csv")->Path(), folder_ + "/x.csv");
}

TEST_F(Files, ExistsTellsWhetherTheItemIsThereAndKeepsTheErrorCode) {
  Ref<FolderItem> file = Item("log.csv");
  EXPECT_FALSE(file->Exists());
  EXPECT_EQ(file->LastErrorCode(), ENOENT);
  Put("log.csv", "");
  EXPECT_TRUE(file->Exists());
  EXPECT_EQ(file->LastErrorCode(), 0);
  EXPECT_TRUE(Folder()->Exists());
  EXPECT_FALSE(New<FolderItem>(folder_ + "/log.csv/inner")->Exists()) << "under a plain file";
}

// A failing look at an item that may hold the day's log must not lead to creating it anew.
TEST_F(Files, AnItemThatCannotBeLookedAtMayBeThere) {
  ASSERT_EQ(symlink("loop.csv", (folder_ + "/loop.csv").c_str()), 0);
  Ref<FolderItem> loop = Item("loop.csv");
  EXPECT_TRUE(loop->Exists());
  EXPECT_EQ(loop->LastErrorCode(), ELOOP);
}

TEST_F(Files, WriteLineEndsTheLineWithCrLfAndWriteAddsNothing) {
  Ref<TextOutputStream> stream = TextOutputStream::Create(Item("log.csv"));
  stream->WriteLine("LOG KORVENAL");
  stream->Write("a");
  stream->Write(";");
  stream->WriteLine("é;");
  stream->Close();
  EXPECT_EQ(Content("log.csv"), "LOG KORVENAL\r\na;é;\r\n");
}

TEST_F(Files, CreateReplacesAFileAndAppendWritesAfterItsEnd) {
  Put("log.csv", "old content that is longer\r\n");
  Ref<TextOutputStream> created = TextOutputStream::Create(Item("log.csv"));
  created->WriteLine("header");
  created->Close();
  for (const char* record : {"one", "two"}) {
    Ref<TextOutputStream> appended = TextOutputStream::Append(Item("log.csv"));
    appended->WriteLine(record);
    appended->Close();
  }
  EXPECT_EQ(Content("log.csv"), "header\r\none\r\ntwo\r\n");
}

TEST_F(Files, OpeningThatFailsRaisesIOExceptionWithTheItemsErrorCode) {
  Put("plain", "");
  const struct {
    const char* what;
    Ref<FolderItem> item;
    bool append;
    int errorNumber;
  } cases[] = {
      {"append to a missing file", Item("missing.csv"), true, ENOENT},
      {"create in a missing folder", Item("gone")->Child("log.csv"), false, ENOENT},
      {"create below a plain file", Item("plain")->Child("log.csv"), false, ENOTDIR},
      {"create over a folder", Folder(), false, EISDIR},
  };
  for (const auto& c : cases) {
    std::optional<int> raised = IOErrorOf([&] {
      if (c.append)
        TextOutputStream::Append(c.item);
      else
        TextOutputStream::Create(c.item);
    });
    EXPECT_EQ(raised, c.errorNumber) << c.what;
    EXPECT_EQ(c.item->LastErrorCode(), c.errorNumber) << c.what;
  }
  // Appending never begins a file of its own.
  EXPECT_FALSE(fs::exists(folder_ + "/missing.csv"));
}

TEST_F(Files, ANilItemRaisesNilObjectException) {
  EXPECT_THROW(TextOutputStream::Create(nullptr), NilObjectException);
  EXPECT_THROW(TextOutputStream::Append(nullptr), NilObjectException);
}

TEST_F(Files, AFailedWriteRaisesIOExceptionWithTheStreamsErrorCode) {
  // Every write to /dev/full fails for want of space; the stream writes at Close.
  Ref<TextOutputStream> full = TextOutputStream::Append(New<FolderItem>("/dev/full"));
  full->Write("record");
  EXPECT_EQ(IOErrorOf([&] { full->Close(); }), ENOSPC);
  EXPECT_EQ(full->LastErrorCode(), ENOSPC);
  EXPECT_EQ(IOErrorOf([&] { full->WriteLine(""); }), ENOSPC);

  Ref<TextOutputStream> closed = TextOutputStream::Create(Item("log.csv"));
  closed->Close();
  closed->Close();  // a second Close does nothing
  EXPECT_EQ(IOErrorOf([&] { closed->Write("late"); }), EBADF);
  EXPECT_EQ(closed->LastErrorCode(), EBADF);
  EXPECT_EQ(Content("log.csv"), "");
}

TEST_F(Files, AStreamDroppedWithoutCloseClosesItself) {
  auto openDescriptors = [] {
    return std::distance(fs::directory_iterator("/proc/self/fd"), fs::directory_iterator());
  };
  const auto before = openDescriptors();
  {
    Ref<TextOutputStream> stream = TextOutputStream::Create(Item("log.csv"));
    stream->WriteLine("kept");
    EXPECT_EQ(openDescriptors(), before + 1);
  }
  EXPECT_EQ(openDescriptors(), before);
  EXPECT_EQ(Content("log.csv"), "kept\r\n");
}

TEST_F(Files, SpecialFolderDocumentsFollowsTheDocumentsSeam) {
  testing_support::TestEnvironment environment;
  Ref<FolderItem> documents = SpecialFolder::Documents();
  ASSERT_FALSE(documents.IsNil());
  EXPECT_EQ(documents->Path(), environment.documents.Folder());
  environment.documents.SetMode(testing_support::TestDocuments::Mode::Missing);
  EXPECT_TRUE(SpecialFolder::Documents().IsNil());
}

// A day's log file as the log writes it, piece by piece.
const std::vector<std::string> kHeaderPieces = {"LOG KORVENAL", "\r\n", "  time  ", ";", " RPM", ";", "\r\n"};
const std::vector<std::string> kRecordPieces = {"14:16:55", ";", "-01.000", ";", "-01", ";", "\r\n"};
const std::string kHeader = "LOG KORVENAL\r\n  time  ; RPM;\r\n";
const std::string kRecord = "14:16:55;-01.000;-01;\r\n";

using Opening = Ref<TextOutputStream> (*)(const Ref<FolderItem>&);

// Opens the item, writes the pieces one Write each and closes the stream; the error number of
// the IOException raised on the way, none when all went through.
std::optional<int> WriteWhole(Opening open, const Ref<FolderItem>& item, const std::vector<std::string>& pieces) {
  return IOErrorOf([&] {
    Ref<TextOutputStream> stream = open(item);
    for (const std::string& piece : pieces) stream->Write(piece);
    stream->Close();
  });
}

// The test's disk under the stream: it fills up, refuses what it is told to and counts writes.
class FilesOnTheTestDisk : public Files {
 protected:
  void SetUp() override {
    Files::SetUp();
    disk_ = &testing_support::InstallTestFileSystem();
  }
  void TearDown() override {
    InstallFileSystem(real::MakeFileSystem());
    Files::TearDown();
  }
  bool IsThere(const std::string& name) const { return fs::exists(folder_ + "/" + name); }

  testing_support::TestFileSystem* disk_ = nullptr;
};

// The same disk, told to take only so many more bytes.
class FilesOnAFullDisk : public FilesOnTheTestDisk {};

// However many pieces a stream is given, they reach the file in one write: a process that dies
// while it writes a record leaves no part of it in the file.
TEST_F(FilesOnTheTestDisk, WhatAStreamIsGivenReachesTheFileInOneWrite) {
  const struct {
    Opening open;
    const std::vector<std::string>& pieces;
    std::string after;
  } streams[] = {
      {&TextOutputStream::Create, kHeaderPieces, kHeader},
      {&TextOutputStream::Append, kRecordPieces, kHeader + kRecord},
  };
  for (const auto& stream : streams) {
    const int before = disk_->Writes();
    EXPECT_EQ(WriteWhole(stream.open, Item("log.csv"), stream.pieces), std::nullopt);
    EXPECT_EQ(disk_->Writes() - before, 1);
    EXPECT_EQ(Content("log.csv"), stream.after);
  }
}

// A last line without its line end is what a process that died while writing it left behind:
// it is cut away before the appended text, which so begins a line of its own; every whole line
// stays.
TEST_F(FilesOnTheTestDisk, AnAppendCutsAwayALastLineLeftWithoutItsLineEnd) {
  const struct {
    const char* what;
    std::string before;
    std::string after;
  } cases[] = {
      {"a record cut in a number", kHeader + kRecord + "14:16:55;-01.0", kHeader + kRecord + kRecord},
      {"a record cut before its line feed", kHeader + "14:16:55;-01.000;-01;\r", kHeader + kRecord},
      {"a cut line longer than one look back", kHeader + std::string(5000, 'x'), kHeader + kRecord},
      {"a header cut in its first line", "LOG KOR", kRecord},
      {"whole lines only", kHeader, kHeader + kRecord},
      {"an empty file", "", kRecord},
  };
  for (const auto& c : cases) {
    Put("log.csv", c.before);
    EXPECT_EQ(WriteWhole(&TextOutputStream::Append, Item("log.csv"), kRecordPieces), std::nullopt) << c.what;
    EXPECT_EQ(Content("log.csv"), c.after) << c.what;
  }
}

// A file that cannot be cut (an append-only file) has its cut line ended instead: it stays a
// line of its own, and the appended text is not glued onto it.
TEST_F(FilesOnTheTestDisk, ACutLineThatCannotBeCutAwayIsEnded) {
  Put("log.csv", kHeader + "14:16:55;-01.0");
  disk_->SetTruncateError(EPERM);
  EXPECT_EQ(WriteWhole(&TextOutputStream::Append, Item("log.csv"), kRecordPieces), std::nullopt);
  EXPECT_EQ(Content("log.csv"), kHeader + "14:16:55;-01.0\r\n" + kRecord);
}

// Whatever the point where the disk gives out, and whether or not signals interrupt the
// system's calls, a file that Create cannot fill is not left behind: once there is room the
// next Create writes it whole.
TEST_F(FilesOnAFullDisk, ACreateCutAtAnyPointLeavesNoFile) {
  for (const bool interrupting : {false, true}) {
    disk_->SetInterrupting(interrupting);
    for (int64_t room = 0; room < std::ssize(kHeader); ++room) {
      disk_->SetRoom(room);
      EXPECT_EQ(WriteWhole(&TextOutputStream::Create, Item("log.csv"), kHeaderPieces), ENOSPC) << room;
      EXPECT_FALSE(IsThere("log.csv")) << room;
    }
    disk_->SetRoom(std::ssize(kHeader));
    EXPECT_EQ(WriteWhole(&TextOutputStream::Create, Item("log.csv"), kHeaderPieces), std::nullopt);
    EXPECT_EQ(Content("log.csv"), kHeader);
    fs::remove(folder_ + "/log.csv");
  }
}

// An append the disk cuts anywhere leaves the file as it was, so the next record, once there is
// room, begins its own line.
TEST_F(FilesOnAFullDisk, AnAppendCutAtAnyPointLeavesTheFileAsItWas) {
  for (const bool interrupting : {false, true}) {
    disk_->SetInterrupting(interrupting);
    Put("log.csv", kHeader);
    for (int64_t room = 0; room < std::ssize(kRecord); ++room) {
      disk_->SetRoom(room);
      EXPECT_EQ(WriteWhole(&TextOutputStream::Append, Item("log.csv"), kRecordPieces), ENOSPC) << room;
      EXPECT_EQ(Content("log.csv"), kHeader) << room;
    }
    disk_->SetRoom(std::nullopt);
    EXPECT_EQ(WriteWhole(&TextOutputStream::Append, Item("log.csv"), kRecordPieces), std::nullopt);
    EXPECT_EQ(Content("log.csv"), kHeader + kRecord);
  }
}

// Once a write has lost text the stream takes no more, even with room back, and its Close
// fails: the file stays as it was. So does it when the stream is dropped without Close.
TEST_F(FilesOnAFullDisk, AStreamThatLostTextLeavesTheFileAsItWasClosedOrDropped) {
  Put("log.csv", kHeader);
  disk_->SetRoom(5);
  Ref<TextOutputStream> stream = TextOutputStream::Append(Item("log.csv"));
  stream->Write(kRecord);
  EXPECT_EQ(IOErrorOf([&] { stream->Close(); }), ENOSPC);
  disk_->SetRoom(std::nullopt);
  EXPECT_EQ(IOErrorOf([&] { stream->Write(kRecord); }), ENOSPC);
  EXPECT_EQ(IOErrorOf([&] { stream->Close(); }), ENOSPC);
  EXPECT_EQ(stream->LastErrorCode(), ENOSPC);
  EXPECT_EQ(Content("log.csv"), kHeader);

  disk_->SetRoom(5);
  for (const Opening open : {&TextOutputStream::Append, &TextOutputStream::Create}) {
    const int writes = disk_->Writes();
    open(Item(open == &TextOutputStream::Append ? "log.csv" : "new.csv"))->Write(kRecord);
    EXPECT_GT(disk_->Writes(), writes) << "the dropped stream's text met the full disk";
  }
  EXPECT_EQ(Content("log.csv"), kHeader);
  EXPECT_FALSE(IsThere("new.csv"));
}

// A system that reports only at Close that the text was not stored (a network file system):
// the file is put back as it was, and Close raises with that error.
TEST_F(FilesOnAFullDisk, AFailedCloseLeavesTheFileAsItWas) {
  Put("log.csv", kHeader);
  disk_->SetCloseError(EDQUOT);
  EXPECT_EQ(WriteWhole(&TextOutputStream::Append, Item("log.csv"), kRecordPieces), EDQUOT);
  EXPECT_EQ(Content("log.csv"), kHeader);
  EXPECT_EQ(WriteWhole(&TextOutputStream::Create, Item("new.csv"), kHeaderPieces), EDQUOT);
  EXPECT_FALSE(IsThere("new.csv"));
}

// The same on the system's own files: beyond a file-size limit a write stores what fits and
// then fails with EFBIG (its signal ignored). The limit is set in a child process, which ends
// with the error number it met.
TEST_F(Files, AWriteTheSystemRefusesLeavesTheFileAsItWas) {
  for (size_t limit = 0; limit < kHeader.size() + kRecord.size(); ++limit) {
    fs::remove(folder_ + "/log.csv");
    const auto writeUnderTheLimit = [&] {
      std::signal(SIGXFSZ, SIG_IGN);
      const rlimit fileSize{limit, limit};
      setrlimit(RLIMIT_FSIZE, &fileSize);
      std::optional<int> error = WriteWhole(&TextOutputStream::Create, Item("log.csv"), kHeaderPieces);
      if (!error) error = WriteWhole(&TextOutputStream::Append, Item("log.csv"), kRecordPieces);
      std::_Exit(error.value_or(0));
    };
    EXPECT_EXIT(writeUnderTheLimit(), ::testing::ExitedWithCode(EFBIG), "") << limit;
    if (limit < kHeader.size())
      EXPECT_FALSE(fs::exists(folder_ + "/log.csv")) << limit;
    else
      EXPECT_EQ(Content("log.csv"), kHeader) << limit;
  }
  ASSERT_EQ(WriteWhole(&TextOutputStream::Append, Item("log.csv"), kRecordPieces), std::nullopt);
  EXPECT_EQ(Content("log.csv"), kHeader + kRecord);
}

// The user's real Documents folder, under a home of the test's own.
class UserDocuments : public ::testing::Test {
 protected:
  testing_support::TemporaryHome home_;
};

TEST_F(UserDocuments, AMissingFolderIsCreatedWithTheFoldersAboveIt) {
  for (const std::string& home : {home_.Folder(), home_.Folder() + "/not/made/yet"}) {
    setenv("HOME", home.c_str(), 1);
    const DocumentsFolder folder = real::MakeDocuments()->Locate();
    ASSERT_TRUE(folder.path.has_value()) << folder.whyNone;
    EXPECT_EQ(*folder.path, home + "/Documents");
    EXPECT_TRUE(fs::is_directory(*folder.path));
  }
}

// The reason names the folder and gives the system's words for what stands in the way.
TEST_F(UserDocuments, NoneWhenItCannotBeMadeAndTheReasonSaysWhy) {
  const struct {
    const char* what;
    std::string file;  // a plain file put here
    std::string home;
    int reason;
  } cases[] = {
      {"a file in the folder's place", home_.Documents(), home_.Folder(), EEXIST},
      {"a file in the home folder's place", home_.Folder() + "/plain", home_.Folder() + "/plain", ENOTDIR},
  };
  for (const auto& c : cases) {
    std::ofstream(c.file) << "";
    setenv("HOME", c.home.c_str(), 1);
    const DocumentsFolder folder = real::MakeDocuments()->Locate();
    EXPECT_FALSE(folder.path.has_value()) << c.what;
    EXPECT_EQ(folder.whyNone, "The Documents folder " + c.home + "/Documents could not be made: " +
                                  std::strerror(c.reason))
        << c.what;
  }
}

}  // namespace
}  // namespace toolkit
