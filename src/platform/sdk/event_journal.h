// What the outside services would have been told, one JSON object per line: every analytics event,
// revenue report, consent call and plug-in log line of the desktop simulators goes to events.jsonl in
// the data directory and stays in memory for tests. String values pass through the Redactor, so no key,
// identifier or advertising id is written in the clear. Any thread.
#pragma once

#include <cstdio>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace sdk {

class EventJournal {
 public:
  static constexpr const char* kFileName = "events.jsonl";

  EventJournal() = default;
  ~EventJournal();
  EventJournal(const EventJournal&) = delete;
  EventJournal& operator=(const EventJournal&) = delete;

  // Appends to `dataDir`/events.jsonl (created with its directory). False, with `error` filled, when
  // the file cannot be opened; the journal then keeps records in memory only.
  bool Open(const std::string& dataDir, std::string* error = nullptr);
  void Close();
  bool isOpen() const;
  std::string path() const;

  // Writes {"seq":N,"t":seconds,"service":...,"event":...,<fields>}. `fields` must be an object (or
  // null); its members follow the three fixed ones.
  void Append(std::string_view service, std::string_view event, const nlohmann::json& fields = nullptr);

  std::vector<std::string> Lines() const;
  std::vector<nlohmann::json> Records() const;
  // Records of one service (and one event, when given), in order.
  std::vector<nlohmann::json> Find(std::string_view service, std::string_view event = {}) const;
  std::size_t size() const;
  void Clear();

 private:
  mutable std::mutex mutex_;
  std::FILE* file_ = nullptr;
  std::string path_;
  std::vector<std::string> lines_;
  std::uint64_t seq_ = 0;
  double start_ = -1;
};

// A secrets-free copy of a JSON value: every string (and member name) redacted.
nlohmann::json RedactJson(const nlohmann::json& value);

}  // namespace sdk
