/*
 * Turns each reported event into one redacted JSON line, kept in a list in memory and, while a
 * file is open, appended to it too. One mutex guards the file handle, the list, the sequence
 * number and the start time, so lines from several threads stay whole and in number order. Readers
 * work from the list alone: Find filters what Records parses from the copy that Lines returns.
 */
#include "platform/sdk/event_journal.h"

#include <chrono>
#include <cmath>
#include <filesystem>

#include "platform/sdk/redactor.h"
#include "platform/sdk/sim_worker.h"

namespace sdk {
namespace {

// The simulators' clock: on frame time the journal's times are the same from run to run.
double NowSeconds() {
  using namespace std::chrono;
  return duration<double>(SimClock::Now().time_since_epoch()).count();
}

}  // namespace

// Builds the copy by recursion, so strings at any depth are masked. Numbers, booleans and null
// come back unchanged.
nlohmann::json RedactJson(const nlohmann::json& value) {
  if (value.is_string()) return Redactor::Redact(value.get_ref<const std::string&>());
  if (value.is_array()) {
    nlohmann::json out = nlohmann::json::array();
    for (auto& v : value) out.push_back(RedactJson(v));
    return out;
  }
  if (value.is_object()) {
    nlohmann::json out = nlohmann::json::object();
    for (auto it = value.begin(); it != value.end(); ++it) out[Redactor::Redact(it.key())] = RedactJson(*it);
    return out;
  }
  return value;
}

EventJournal::~EventJournal() {
  Close();
}

bool EventJournal::Open(const std::string& dataDir, std::string* error) {
  std::lock_guard lock(mutex_);
  // A second Open moves the journal to the new file; the list and the numbering carry on.
  if (file_) std::fclose(file_);
  file_ = nullptr;
  std::error_code ec;
  // The error_code overload does not throw; a directory that could not be made shows up as the
  // failed fopen below.
  std::filesystem::create_directories(dataDir, ec);
  path_ = (std::filesystem::path(dataDir) / kFileName).string();
  file_ = std::fopen(path_.c_str(), "ab");
  if (!file_) {
    if (error) *error = "cannot open the event journal " + path_ + " for appending";
    return false;
  }
  return true;
}

void EventJournal::Close() {
  std::lock_guard lock(mutex_);
  if (file_) std::fclose(file_);
  file_ = nullptr;
}

bool EventJournal::isOpen() const {
  std::lock_guard lock(mutex_);
  return file_ != nullptr;
}

std::string EventJournal::path() const {
  std::lock_guard lock(mutex_);
  return path_;
}

void EventJournal::Append(std::string_view service, std::string_view event, const nlohmann::json& fields) {
  nlohmann::json record = nlohmann::json::object();
  const double now = NowSeconds();
  std::lock_guard lock(mutex_);
  // The negative initial value means no record yet, so the first record gets t = 0. A record
  // 1.23456 s later is rounded to the millisecond: 1235 / 1000 = 1.235.
  if (start_ < 0) start_ = now;
  record["seq"] = ++seq_;
  record["t"] = std::round((now - start_) * 1000.0) / 1000.0;
  record["service"] = std::string(service);
  record["event"] = std::string(event);
  if (fields.is_object()) {
    for (auto it = fields.begin(); it != fields.end(); ++it) record[it.key()] = *it;
  } else if (!fields.is_null()) {
    record["value"] = fields;
  }
  // Invalid UTF-8 from a caller is replaced rather than thrown: a journal line must never take the
  // game down.
  std::string line = RedactJson(record).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  if (file_) {
    std::fwrite(line.data(), 1, line.size(), file_);
    std::fputc('\n', file_);
    // Flushing per line keeps the lines already written if the process dies later.
    std::fflush(file_);
  }
  lines_.push_back(std::move(line));
}

std::vector<std::string> EventJournal::Lines() const {
  std::lock_guard lock(mutex_);
  return lines_;
}

std::vector<nlohmann::json> EventJournal::Records() const {
  std::vector<nlohmann::json> out;
  // Lines takes the lock itself and the mutex is not recursive, so this method and Find must not
  // hold it. With exceptions off, a line that does not parse becomes a discarded value, which Find
  // skips.
  for (auto& line : Lines()) out.push_back(nlohmann::json::parse(line, nullptr, false));
  return out;
}

std::vector<nlohmann::json> EventJournal::Find(std::string_view service, std::string_view event) const {
  std::vector<nlohmann::json> out;
  for (auto& r : Records()) {
    if (!r.is_object() || r.value("service", "") != service) continue;
    if (!event.empty() && r.value("event", "") != event) continue;
    out.push_back(std::move(r));
  }
  return out;
}

std::size_t EventJournal::size() const {
  std::lock_guard lock(mutex_);
  return lines_.size();
}

void EventJournal::Clear() {
  std::lock_guard lock(mutex_);
  // Only the memory is emptied: the file keeps its lines, and the next record continues the
  // numbering.
  lines_.clear();
}

}  // namespace sdk
