#include "platform/engine/store/settings_store.h"

#include <sqlite3.h>

#include <bit>
#include <climits>
#include <cmath>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <system_error>
#include <type_traits>

#include "platform/engine/json/json_text.h"
#include "platform/engine/log/log.h"
#include "platform/engine/store/prefs.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// The type column; never renumber, files on players' phones hold these.
enum StoredType : int { kStoredInt = 1, kStoredFloat = 2, kStoredText = 3 };

constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS settings ("
    "key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value) WITHOUT ROWID";

// Failures that say nothing about the file's contents. Such a file may be perfectly healthy (another
// copy of the game holds it, the disk is full), so it is never moved aside for them.
bool IsEnvironmentError(int rc) {
  switch (rc & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
    case SQLITE_NOMEM:
    case SQLITE_CANTOPEN:
    case SQLITE_PERM:
    case SQLITE_READONLY:
    case SQLITE_IOERR:
    case SQLITE_FULL:
    case SQLITE_AUTH:
    case SQLITE_INTERRUPT:
      return true;
    default:
      return false;
  }
}

// Runs a constant statement to its end; `firstText` gets the first column of the first row.
int RunConstant(sqlite3* db, const char* sql, std::string* firstText = nullptr) {
  sqlite3_stmt* st = nullptr;
  int rc = sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
  if (rc != SQLITE_OK) return rc;
  rc = sqlite3_step(st);
  if (rc == SQLITE_ROW && firstText) {
    const unsigned char* text = sqlite3_column_text(st, 0);
    *firstText = text ? reinterpret_cast<const char*>(text) : "";
  }
  while (rc == SQLITE_ROW) rc = sqlite3_step(st);
  sqlite3_finalize(st);
  return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

int StepOnce(sqlite3_stmt* st) {
  const int rc = sqlite3_step(st);
  sqlite3_reset(st);
  return rc == SQLITE_DONE || rc == SQLITE_ROW ? SQLITE_OK : rc;
}

void BindKey(sqlite3_stmt* st, std::string_view key) {
  sqlite3_bind_text(st, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
}

// Bit equality, so that writing the same NaN again is not a change and -0 replaces 0.
bool Same(float a, float b) {
  return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b);
}
bool Same(int a, int b) {
  return a == b;
}
bool Same(const std::string& a, std::string_view b) {
  return a == b;
}

// Renames the damaged file and its journals to <path>.corrupt-<local time>[-n]; the shared-memory index
// is only a cache of the journal and is removed. A journal left behind would be replayed into the new
// file, so failing to move one counts as failing.
bool MoveAside(const std::string& path, std::string& aside, std::string& why) {
  std::error_code ec;
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  const std::string base = path + ".corrupt-" + stamp;
  aside = base;
  for (int n = 2; fs::exists(aside, ec) || fs::exists(aside + "-wal", ec); ++n)
    aside = base + "-" + std::to_string(n);

  for (const char* suffix : {"", "-wal", "-journal"}) {
    const std::string from = path + suffix;
    if (!fs::exists(from, ec)) continue;
    fs::rename(from, aside + suffix, ec);
    if (ec) {
      why = "cannot rename '" + from + "': " + ec.message();
      return false;
    }
  }
  fs::remove(path + "-shm", ec);
  if (ec) {
    why = "cannot remove '" + path + "-shm': " + ec.message();
    return false;
  }
  return true;
}

}  // namespace

SettingsStore::~SettingsStore() {
  Close();
  if (&Prefs::Current() == this) Prefs::Use(nullptr);
}

bool SettingsStore::Open(const std::string& path) {
  Close();
  path_ = path;
  const std::string where = "Settings store: '" + path + "' ";
  const std::string inMemory = "; running on defaults in memory, changes will not be saved";

  std::error_code ec;
  const fs::path dir = fs::path(path).parent_path();
  if (!dir.empty()) fs::create_directories(dir, ec);
  if (ec) {
    Log::Error(where + "cannot be created (directory: " + ec.message() + ")" + inMemory);
    return false;
  }

  std::string why;
  bool damaged = false;
  if (TryOpen(why, damaged)) return true;
  if (!damaged) {
    Log::Error(where + "cannot be opened (" + why + ")" + inMemory);
    return false;
  }
  std::string aside, moveWhy;
  if (!MoveAside(path, aside, moveWhy)) {
    Log::Error(where + "is damaged (" + why + ") and could not be moved aside (" + moveWhy + ")" + inMemory);
    return false;
  }
  std::string freshWhy;
  if (!TryOpen(freshWhy, damaged)) {
    Log::Error(where + "is damaged (" + why + "); moved it to '" + aside + "' but cannot create a new one (" +
               freshWhy + ")" + inMemory);
    return false;
  }
  Log::Error(where + "is damaged (" + why + "); moved it to '" + aside + "' and starting on defaults");
  return true;
}

bool SettingsStore::TryOpen(std::string& why, bool& damaged) {
  damaged = false;
  auto fail = [&](int rc) {
    why = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
    damaged = !IsEnvironmentError(rc);
    CloseFile();
    values_.clear();
    return false;
  };
  int rc = sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (rc != SQLITE_OK) return fail(rc);
  // Nothing is written before the file has proved healthy, so a file moved aside is kept as it was found.
  std::string check;
  if ((rc = RunConstant(db_, "PRAGMA quick_check(1)", &check)) != SQLITE_OK) return fail(rc);
  if (check != "ok") {
    CloseFile();
    why = "integrity check: " + check;
    damaged = true;
    return false;
  }
  if ((rc = RunConstant(db_, kSchema)) != SQLITE_OK) return fail(rc);

  const struct {
    sqlite3_stmt** st;
    const char* sql;
  } statements[] = {
      {&begin_, "BEGIN IMMEDIATE"},
      {&commit_, "COMMIT"},
      {&rollback_, "ROLLBACK"},
      {&upsert_, "INSERT OR REPLACE INTO settings (key, type, value) VALUES (?1, ?2, ?3)"},
      {&erase_, "DELETE FROM settings WHERE key = ?1"},
      {&eraseAll_, "DELETE FROM settings"},
      {&selectAll_, "SELECT key, type, value FROM settings"},
  };
  for (const auto& s : statements) {
    rc = sqlite3_prepare_v3(db_, s.sql, -1, SQLITE_PREPARE_PERSISTENT, s.st, nullptr);
    if (rc != SQLITE_OK) return fail(rc);
  }
  if ((rc = Load()) != SQLITE_OK) return fail(rc);
  if ((rc = RunConstant(db_, "PRAGMA journal_mode=WAL")) != SQLITE_OK) return fail(rc);
  // FULL syncs the journal on every commit: a committed frame survives a power cut as well as a kill.
  if ((rc = RunConstant(db_, "PRAGMA synchronous=FULL")) != SQLITE_OK) return fail(rc);
  return true;
}

int SettingsStore::Load() {
  values_.clear();
  int rc;
  while ((rc = sqlite3_step(selectAll_)) == SQLITE_ROW) {
    const auto* keyText = reinterpret_cast<const char*>(sqlite3_column_text(selectAll_, 0));
    if (!keyText) continue;
    std::string key(keyText, static_cast<std::size_t>(sqlite3_column_bytes(selectAll_, 0)));
    const int storage = sqlite3_column_type(selectAll_, 2);
    // Rows this code did not write (unknown type, wrong storage) are skipped rather than guessed at, with
    // one line naming the key: the game then runs on that setting's default.
    auto skip = [&key](const char* what) {
      Log::Error("Settings store: '" + PrintableExcerpt(key, 64) + "' holds " + what +
                 "; it is skipped and the default is used");
    };
    switch (sqlite3_column_int(selectAll_, 1)) {
      case kStoredInt: {
        const sqlite3_int64 v = sqlite3_column_int64(selectAll_, 2);
        if (storage == SQLITE_INTEGER && v >= INT_MIN && v <= INT_MAX)
          values_.insert_or_assign(std::move(key), Value(static_cast<int>(v)));
        else
          skip(storage == SQLITE_INTEGER ? "a whole number too large for 32 bits"
                                         : "a value of another kind where a whole number belongs");
        break;
      }
      case kStoredFloat:
        // SQLite keeps a NaN as NULL.
        if (storage == SQLITE_FLOAT || storage == SQLITE_INTEGER)
          values_.insert_or_assign(std::move(key),
                                   Value(static_cast<float>(sqlite3_column_double(selectAll_, 2))));
        else if (storage == SQLITE_NULL)
          values_.insert_or_assign(std::move(key), Value(std::nanf("")));
        else
          skip("a value of another kind where a number belongs");
        break;
      case kStoredText:
        if (storage == SQLITE_TEXT) {
          const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(selectAll_, 2));
          const auto bytes = static_cast<std::size_t>(sqlite3_column_bytes(selectAll_, 2));
          values_.insert_or_assign(std::move(key), Value(std::string(text, bytes)));
        } else {
          skip("a value of another kind where a text belongs");
        }
        break;
      default:
        skip("a value of an unknown type");
        break;
    }
  }
  sqlite3_reset(selectAll_);
  return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

void SettingsStore::CloseFile() {
  for (sqlite3_stmt** st : {&begin_, &commit_, &rollback_, &upsert_, &erase_, &eraseAll_, &selectAll_}) {
    sqlite3_finalize(*st);
    *st = nullptr;
  }
  if (db_) sqlite3_close_v2(db_);
  db_ = nullptr;
}

void SettingsStore::Close() {
  if (db_) Save();
  CloseFile();
  values_.clear();
  dirty_.clear();
  clearAll_ = false;
  commitFailing_ = false;
}

template <class T>
const T* SettingsStore::Find(std::string_view key) const {
  const auto it = values_.find(key);
  if (it == values_.end()) return nullptr;
  const T* v = std::get_if<T>(&it->second);
  // A value of another kind (a text under "Coins") reads as the default, said once per key.
  if (!v && wrongKindReported_.insert(it->first).second) {
    const char* kind = std::is_same_v<T, int>     ? "a whole number"
                       : std::is_same_v<T, float> ? "a number"
                                                  : "a text";
    Log::Error("Settings store: '" + PrintableExcerpt(it->first, 64) +
               "' holds a value of another kind where " + kind + " belongs; the default is used");
  }
  return v;
}

int SettingsStore::GetInt(std::string_view key, int def) const {
  const int* v = Find<int>(key);
  return v ? *v : def;
}

float SettingsStore::GetFloat(std::string_view key, float def) const {
  const float* v = Find<float>(key);
  return v ? *v : def;
}

std::string SettingsStore::GetString(std::string_view key, std::string_view def) const {
  const std::string* v = Find<std::string>(key);
  return v ? *v : std::string(def);
}

bool SettingsStore::HasKey(std::string_view key) const {
  return values_.find(key) != values_.end();
}

template <class T, class V>
void SettingsStore::Set(std::string_view key, V value) {
  const auto it = values_.find(key);
  if (it == values_.end()) {
    values_.emplace(std::string(key), Value(std::in_place_type<T>, value));
  } else if (T* held = std::get_if<T>(&it->second)) {
    // Writing what is already there is not a change: no commit for code that sets a value every frame.
    if (Same(*held, value)) return;
    *held = value;
  } else {
    it->second.template emplace<T>(value);
  }
  MarkDirty(key);
}

void SettingsStore::SetInt(std::string_view key, int value) {
  Set<int>(key, value);
}
void SettingsStore::SetFloat(std::string_view key, float value) {
  Set<float>(key, value);
}
void SettingsStore::SetString(std::string_view key, std::string_view value) {
  Set<std::string>(key, value);
}

void SettingsStore::DeleteKey(std::string_view key) {
  const auto it = values_.find(key);
  if (it == values_.end()) return;
  values_.erase(it);
  MarkDirty(key);
}

void SettingsStore::DeleteAll() {
  // The memory mirrors the file plus the batch, so an empty memory already means an empty file.
  if (values_.empty()) return;
  values_.clear();
  dirty_.clear();
  clearAll_ = db_ != nullptr;
}

void SettingsStore::MarkDirty(std::string_view key) {
  if (db_ && dirty_.find(key) == dirty_.end()) dirty_.emplace(key);
}

int SettingsStore::Commit(std::string& why) {
  int rc = StepOnce(begin_);
  if (rc == SQLITE_OK && clearAll_) rc = StepOnce(eraseAll_);
  for (const std::string& key : dirty_) {
    if (rc != SQLITE_OK) break;
    const auto it = values_.find(key);
    if (it == values_.end()) {
      BindKey(erase_, key);
      rc = StepOnce(erase_);
      continue;
    }
    BindKey(upsert_, key);
    const Value& value = it->second;
    if (const int* i = std::get_if<int>(&value)) {
      sqlite3_bind_int(upsert_, 2, kStoredInt);
      sqlite3_bind_int(upsert_, 3, *i);
    } else if (const float* f = std::get_if<float>(&value)) {
      sqlite3_bind_int(upsert_, 2, kStoredFloat);
      sqlite3_bind_double(upsert_, 3, *f);
    } else {
      const std::string& s = std::get<std::string>(value);
      sqlite3_bind_int(upsert_, 2, kStoredText);
      sqlite3_bind_text(upsert_, 3, s.data(), static_cast<int>(s.size()), SQLITE_STATIC);
    }
    rc = StepOnce(upsert_);
  }
  if (rc == SQLITE_OK) rc = StepOnce(commit_);
  if (rc != SQLITE_OK) {
    why = sqlite3_errmsg(db_);
    if (!sqlite3_get_autocommit(db_)) StepOnce(rollback_);
    return rc;
  }
  dirty_.clear();
  clearAll_ = false;
  return SQLITE_OK;
}

bool SettingsStore::Save() {
  if (!db_) return false;
  if (!hasPending()) return true;
  std::string why;
  if (Commit(why) == SQLITE_OK) {
    if (commitFailing_) Log::Info("Settings store: '" + path_ + "' is being saved again");
    commitFailing_ = false;
    return true;
  }
  if (!commitFailing_)
    Log::Error("Settings store: cannot save to '" + path_ + "' (" + why +
               "); keeping the changes and retrying");
  commitFailing_ = true;
  return false;
}

}  // namespace engine
