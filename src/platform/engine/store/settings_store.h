// The persisted settings store: typed key-values (int, float, text) in one SQLite table.
//
// Every value lives in memory, so reads never touch the file. Writes land in memory at once and mark
// their key as pending; the pending batch goes to disk in one transaction when Save() is called (the
// StoreSystem calls it at the end of every frame in which something changed). A commit is
// all-or-nothing, so a crash loses at most the changes of the frame it interrupted.
//
// A damaged file is moved aside and the store starts on defaults; a file that is merely unreachable
// (locked by another copy of the game, no permission) is left alone and the store runs in memory. Either
// way one error line says what happened. Main thread only.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <variant>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

class SettingsStore {
 public:
  SettingsStore() = default;
  ~SettingsStore();
  SettingsStore(const SettingsStore&) = delete;
  SettingsStore& operator=(const SettingsStore&) = delete;

  // Closes any open file, then opens (or creates, with its directory) the one at `path` and loads it.
  // False when the store could not get a usable file and runs in memory only.
  bool Open(const std::string& path);
  // Commits what is pending and closes the file; the store is empty and in memory afterwards.
  void Close();
  bool isOpen() const { return db_ != nullptr; }
  const std::string& path() const { return path_; }

  // A key stored with another type reads as the default, with one error line naming the key.
  int GetInt(std::string_view key, int def = 0) const;
  float GetFloat(std::string_view key, float def = 0) const;
  std::string GetString(std::string_view key, std::string_view def = "") const;
  void SetInt(std::string_view key, int value);
  void SetFloat(std::string_view key, float value);
  void SetString(std::string_view key, std::string_view value);
  bool HasKey(std::string_view key) const;
  void DeleteKey(std::string_view key);
  void DeleteAll();
  std::size_t keyCount() const { return values_.size(); }

  // Writes the pending batch in one transaction. True when everything is on disk; false when no file is
  // open or the write failed (the batch is then kept and retried by the next Save).
  bool Save();
  bool hasPending() const { return clearAll_ || !dirty_.empty(); }

 private:
  using Value = std::variant<int, float, std::string>;
  struct KeyHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };

  template <class T>
  const T* Find(std::string_view key) const;
  template <class T, class V>
  void Set(std::string_view key, V value);
  void MarkDirty(std::string_view key);
  bool TryOpen(std::string& why, bool& damaged);
  // SQLite result codes.
  int Load();
  int Commit(std::string& why);
  void CloseFile();

  std::string path_;
  sqlite3* db_ = nullptr;
  sqlite3_stmt* begin_ = nullptr;
  sqlite3_stmt* commit_ = nullptr;
  sqlite3_stmt* rollback_ = nullptr;
  sqlite3_stmt* upsert_ = nullptr;
  sqlite3_stmt* erase_ = nullptr;
  sqlite3_stmt* eraseAll_ = nullptr;
  sqlite3_stmt* selectAll_ = nullptr;

  std::unordered_map<std::string, Value, KeyHash, std::equal_to<>> values_;
  std::unordered_set<std::string, KeyHash, std::equal_to<>> dirty_;
  bool clearAll_ = false;
  // Keys read as a kind they do not hold, each reported once.
  mutable std::unordered_set<std::string, KeyHash, std::equal_to<>> wrongKindReported_;
  // One error line per run of failing commits, not one per frame.
  bool commitFailing_ = false;
};

}  // namespace engine
