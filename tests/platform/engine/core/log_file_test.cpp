// The log file: each line carries its UTC time, and the file never grows past its cap for long.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>

#include "platform/engine/log/log.h"

namespace engine {
namespace {

std::string ReadAll(const std::filesystem::path& p) {
  std::ifstream in(p);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(LogFileTest, LinesAreTimestampedAndTheFileIsRotatedAtItsCap) {
  const auto dir = std::filesystem::temp_directory_path() / ("wf_log_" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  const auto path = dir / "webfling.log";
  {
    FileSink sink(path.string(), 4096);
    ASSERT_TRUE(sink.ok());
    sink.Write(LogLevel::Warning, "first");
  }
  const std::string first = ReadAll(path);
  EXPECT_TRUE(
      std::regex_match(first, std::regex(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3}Z warning: first\n)")))
      << first;
  {
    // Reopened: the size already there counts towards the cap.
    FileSink sink(path.string(), 4096);
    const std::string line(100, 'x');
    for (int i = 0; i < 200; ++i) sink.Write(LogLevel::Info, line + std::to_string(i));
  }
  EXPECT_LE(std::filesystem::file_size(path), 4096u);
  ASSERT_TRUE(std::filesystem::exists(dir / "webfling.log.1"));
  EXPECT_LE(std::filesystem::file_size(dir / "webfling.log.1"), 4096u);
  // The newest line is in the current file, nothing is cut in half.
  const std::string now = ReadAll(path);
  EXPECT_NE(now.find(std::string(100, 'x') + "199\n"), std::string::npos);
  EXPECT_EQ(now.back(), '\n');
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace engine
