/*
 * Translates between Key values and their text names through one table indexed by the enum value.
 * Both directions read that table, so a name given out for a key parses back to the same key,
 * while the aliases are understood only on the way in.
 */
#include <cctype>
#include <iterator>

#include "platform/engine/input/input_types.h"

namespace engine {
namespace {

// Indexed by Key.
constexpr std::string_view kNames[] = {
    "",         "a",         "b",      "c",      "d",          "e",           "f",         "g",
    "h",        "i",         "j",      "k",      "l",          "m",           "n",         "o",
    "p",        "q",         "r",      "s",      "t",          "u",           "v",         "w",
    "x",        "y",         "z",      "0",      "1",          "2",           "3",         "4",
    "5",        "6",         "7",      "8",      "9",          "space",       "enter",     "escape",
    "tab",      "backspace", "delete", "insert", "home",       "end",         "page up",   "page down",
    "up",       "down",      "left",   "right",  "left shift", "right shift", "left ctrl", "right ctrl",
    "left alt", "right alt", "f1",     "f2",     "f3",         "f4",          "f5",        "f6",
    "f7",       "f8",        "f9",     "f10",    "f11",        "f12",         "-",         "=",
    ",",        ".",         "/",      "`",
};
// Checks the count only: two names swapped in the table still compile and would silently exchange
// their keys.
static_assert(std::size(kNames) == kKeyCount, "one name per key");

struct Alias {
  std::string_view name;
  Key key;
};
constexpr Alias kAliases[] = {{"return", Key::Enter}, {"esc", Key::Escape}, {"back", Key::Escape}};

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  // The casts matter because std::tolower is undefined for negative values, which bytes above 127
  // become where char is signed.
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

}  // namespace

Key KeyFromName(std::string_view name) {
  if (name.empty()) return Key::None;
  // Starts at 1 to pass over the empty name of None.
  for (int i = 1; i < kKeyCount; ++i)
    if (EqualsIgnoreCase(name, kNames[static_cast<std::size_t>(i)])) return static_cast<Key>(i);
  for (const Alias& a : kAliases)
    if (EqualsIgnoreCase(name, a.name)) return a.key;
  return Key::None;
}

std::string_view KeyName(Key key) {
  const int i = static_cast<int>(key);
  // Count and values cast from outside the enum get "" instead of reading past the table.
  if (i <= 0 || i >= kKeyCount) return "";
  return kNames[static_cast<std::size_t>(i)];
}

}  // namespace engine
