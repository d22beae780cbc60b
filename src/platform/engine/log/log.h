// The engine log: three levels, one global on/off switch and any number of sinks (stderr, a file, an
// in-memory capture for tests). Safe to call from any thread.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel : std::uint8_t { Info, Warning, Error };

struct LogLine {
  LogLevel level;
  std::string text;
};

class LogSink {
 public:
  virtual ~LogSink() = default;
  virtual void Write(LogLevel level, std::string_view text) = 0;
};

using LogSinkId = std::uint32_t;

class Log {
 public:
  static void Info(std::string_view text);
  static void Warning(std::string_view text);
  static void Error(std::string_view text);
  static void Write(LogLevel level, std::string_view text);

  // The global switch: when off, nothing reaches any sink.
  static void SetEnabled(bool enabled);
  static bool Enabled();

  static LogSinkId AddSink(std::shared_ptr<LogSink> sink);
  static void RemoveSink(LogSinkId id);
  // Back to a single stderr sink (the start-up state).
  static void ResetSinks();
  static void RemoveAllSinks();
};

class StderrSink final : public LogSink {
 public:
  void Write(LogLevel level, std::string_view text) override;
};

// Appends lines, each led by its UTC time to the millisecond. Once the file would pass `maxBytes` it is
// moved to "<path>.1" (replacing the one before) and a new file begins, so a long-lived install keeps
// at most about twice the cap.
class FileSink final : public LogSink {
 public:
  static constexpr std::size_t kDefaultMaxBytes = 1 << 20;
  explicit FileSink(const std::string& path, std::size_t maxBytes = kDefaultMaxBytes);
  ~FileSink() override;
  bool ok() const { return file_ != nullptr; }
  void Write(LogLevel level, std::string_view text) override;

 private:
  std::string path_;
  std::size_t maxBytes_;
  std::size_t size_ = 0;
  std::FILE* file_ = nullptr;
};

// Keeps every line in memory; tests read and clear it.
class CaptureSink final : public LogSink {
 public:
  void Write(LogLevel level, std::string_view text) override;
  std::vector<LogLine> Lines() const;
  std::vector<std::string> Texts() const;
  bool Contains(std::string_view fragment) const;
  int Count(std::string_view fragment) const;
  int CountLevel(LogLevel level) const;
  void Clear();

 private:
  mutable std::mutex mutex_;
  std::vector<LogLine> lines_;
};

// Captures the log for the lifetime of the object (tests): installs a capture sink, removes it after.
class ScopedLogCapture {
 public:
  ScopedLogCapture();
  ~ScopedLogCapture();
  CaptureSink& sink() { return *sink_; }
  bool Contains(std::string_view fragment) const { return sink_->Contains(fragment); }
  int Count(std::string_view fragment) const { return sink_->Count(fragment); }

 private:
  std::shared_ptr<CaptureSink> sink_;
  LogSinkId id_;
};

}  // namespace engine
