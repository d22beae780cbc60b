/*
 * Passes each line to the registered sinks, which print it, append it to a size-capped file or
 * keep it in memory. The sink list and its id counter are one shared state guarded by a mutex,
 * while the on/off switch is an atomic read before the lock. The capture sink has a mutex of its
 * own because its readers do not go through Log.
 */
#include "platform/engine/log/log.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <ctime>
#include <mutex>

namespace engine {
namespace {

struct SinkEntry {
  LogSinkId id;
  std::shared_ptr<LogSink> sink;
};

struct LogState {
  std::mutex mutex;
  std::vector<SinkEntry> sinks;
  LogSinkId nextId = 1;
  std::atomic<bool> enabled{true};

  // The start-up stderr sink takes id 1, so ids handed out by AddSink begin at 2.
  LogState() { sinks.push_back({nextId++, std::make_shared<StderrSink>()}); }
};

LogState& State() {
  // Built on first use, so code that logs during static initialisation finds it ready.
  static LogState state;
  return state;
}

const char* Prefix(LogLevel level) {
  switch (level) {
    case LogLevel::Info:
      return "";
    case LogLevel::Warning:
      return "warning: ";
    case LogLevel::Error:
      return "error: ";
  }
  return "";
}

}  // namespace

void Log::Info(std::string_view text) {
  Write(LogLevel::Info, text);
}
void Log::Warning(std::string_view text) {
  Write(LogLevel::Warning, text);
}
void Log::Error(std::string_view text) {
  Write(LogLevel::Error, text);
}

void Log::Write(LogLevel level, std::string_view text) {
  LogState& s = State();
  // Checked before locking, so a disabled log costs one atomic read. A line written while another
  // thread flips the switch may go either way.
  if (!s.enabled.load(std::memory_order_relaxed)) return;
  // Held while the sinks write, which keeps lines whole and in the same order in each sink;
  // FileSink relies on it, having no lock itself. The mutex is not recursive, so a sink's Write
  // must not call back into Log.
  std::lock_guard lock(s.mutex);
  for (auto& e : s.sinks) e.sink->Write(level, text);
}

void Log::SetEnabled(bool enabled) {
  State().enabled.store(enabled);
}
bool Log::Enabled() {
  return State().enabled.load();
}

LogSinkId Log::AddSink(std::shared_ptr<LogSink> sink) {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  LogSinkId id = s.nextId++;
  s.sinks.push_back({id, std::move(sink)});
  return id;
}

void Log::RemoveSink(LogSinkId id) {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  // An id that is unknown or already removed matches nothing and is harmless.
  std::erase_if(s.sinks, [id](const SinkEntry& e) { return e.id == id; });
}

void Log::ResetSinks() {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  s.sinks.clear();
  // A fresh id, so an id held from before the reset cannot remove this sink.
  s.sinks.push_back({s.nextId++, std::make_shared<StderrSink>()});
}

void Log::RemoveAllSinks() {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  s.sinks.clear();
}

void StderrSink::Write(LogLevel level, std::string_view text) {
  // The view need not end in a NUL, so its length is passed as the precision.
  std::fprintf(stderr, "%s%.*s\n", Prefix(level), static_cast<int>(text.size()), text.data());
}

// A cap below 1024 bytes is raised to 1024. If the file cannot be opened, file_ stays null and
// Write does nothing.
FileSink::FileSink(const std::string& path, std::size_t maxBytes)
    : path_(path), maxBytes_(std::max<std::size_t>(maxBytes, 1024)), file_(std::fopen(path.c_str(), "a")) {
  // The length left by earlier runs counts towards the cap.
  if (file_ && std::fseek(file_, 0, SEEK_END) == 0) {
    const long at = std::ftell(file_);
    size_ = at > 0 ? static_cast<std::size_t>(at) : 0;
  }
}
FileSink::~FileSink() {
  if (file_) std::fclose(file_);
}
void FileSink::Write(LogLevel level, std::string_view text) {
  if (!file_) return;
  char stamp[32];
  const auto now = std::chrono::system_clock::now();
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  const auto millis =
      std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
  std::tm utc{};
  gmtime_r(&seconds, &utc);
  const std::size_t stampLength = std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &utc);
  // The 6 covers ".", three digits, "Z" and a space. A warning of 10 characters gives 19 + 6 + 9 +
  // 10 = 44.
  const std::size_t bytes = stampLength + 6 + std::strlen(Prefix(level)) + text.size();
  // An empty file is not moved away, so a line longer than the cap is still written, to a file of
  // its own.
  if (size_ > 0 && size_ + bytes > maxBytes_) {
    std::fclose(file_);
    const std::string previous = path_ + ".1";
    // C leaves renaming onto an existing file to the platform, so the old one is deleted first.
    std::remove(previous.c_str());
    std::rename(path_.c_str(), previous.c_str());
    file_ = std::fopen(path_.c_str(), "w");
    size_ = 0;
    // After a failed reopen file_ is null, so later lines are dropped and the destructor has
    // nothing to close.
    if (!file_) return;
  }
  const int written = std::fprintf(file_, "%s.%03dZ %s%.*s\n", stamp, static_cast<int>(millis), Prefix(level),
                                   static_cast<int>(text.size()), text.data());
  if (written > 0) size_ += static_cast<std::size_t>(written);
  // Hands the line to the system at once, so it outlives a crash of the process.
  std::fflush(file_);
}

void CaptureSink::Write(LogLevel level, std::string_view text) {
  std::lock_guard lock(mutex_);
  lines_.push_back({level, std::string(text)});
}
std::vector<LogLine> CaptureSink::Lines() const {
  std::lock_guard lock(mutex_);
  return lines_;
}
std::vector<std::string> CaptureSink::Texts() const {
  std::lock_guard lock(mutex_);
  std::vector<std::string> out;
  for (auto& l : lines_) out.push_back(l.text);
  return out;
}
bool CaptureSink::Contains(std::string_view fragment) const {
  // Count takes the lock; taking it here as well would deadlock.
  return Count(fragment) > 0;
}
// Counts lines, not occurrences: a line holding the fragment twice adds 1, and an empty fragment
// matches each line.
int CaptureSink::Count(std::string_view fragment) const {
  std::lock_guard lock(mutex_);
  return static_cast<int>(std::count_if(lines_.begin(), lines_.end(), [&](const LogLine& l) {
    return l.text.find(fragment) != std::string::npos;
  }));
}
int CaptureSink::CountLevel(LogLevel level) const {
  std::lock_guard lock(mutex_);
  return static_cast<int>(
      std::count_if(lines_.begin(), lines_.end(), [&](const LogLine& l) { return l.level == level; }));
}
void CaptureSink::Clear() {
  std::lock_guard lock(mutex_);
  lines_.clear();
}

// sink_ is declared before id_ and so is set first, as AddSink needs it. Sharing ownership keeps
// the captured lines readable through sink_.
ScopedLogCapture::ScopedLogCapture() : sink_(std::make_shared<CaptureSink>()), id_(Log::AddSink(sink_)) {}
ScopedLogCapture::~ScopedLogCapture() {
  Log::RemoveSink(id_);
}

}  // namespace engine
