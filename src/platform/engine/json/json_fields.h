// Typed members of one JSON object, for the game's readers of tuning files and remote records. Each
// read names the member by its path ("shooter.throwForce") in the complaint it hands to the reader's
// report, numbers have ranges, a member of the wrong type or out of range leaves the value as it was,
// and the members that no read asked for can be reported as unknown. Pair it with ParseJsonText, which
// bounds the nesting before anything is read.
#pragma once

#include <cstddef>
#include <functional>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "platform/engine/core/math.h"

namespace engine {

// "#rrggbb", or with `alpha` also "#rrggbbaa" (hex digits in either case); null for anything else.
std::optional<Color> ParseHexColour(std::string_view text, bool alpha);

class JsonFields {
 public:
  // `field` is the member's path, `why` the rule it broke ("must be true or false").
  using Report = std::function<void(const std::string& field, const std::string& why)>;

  // `object` must outlive the reader; `prefix` ("shooter.") goes in front of every member's name.
  JsonFields(const nlohmann::json& object, std::string prefix, Report report);

  // The member, or null when absent (or when the object is not an object).
  const nlohmann::json* Find(std::string_view key) const;

  // True when the member was there and good; `rule` replaces the default wording of the complaint
  // ("a number of seconds >= 0" for "must be a number of seconds >= 0").
  bool Flag(std::string_view key, bool& out) const;
  bool Whole(std::string_view key, int& out, long long min, long long max, std::string_view rule = {}) const;
  bool Number(std::string_view key, float& out, double min, double max, std::string_view rule = {}) const;
  bool Text(std::string_view key, std::string& out, std::size_t maxLength = 4096) const;
  // A text that may not be "", for names the game looks things up by.
  bool FilledText(std::string_view key, std::string& out, std::size_t maxLength = 4096) const;
  // One of `names` by its text; `out` becomes its index. Default complaint: must be "A", "B" or "C".
  bool Choice(std::string_view key, int& out, std::initializer_list<std::string_view> names,
              std::string_view rule = {}) const;
  // Exactly `count` numbers from `min` to `max` in a list ([x, y], [r, g, b, a]); all or nothing.
  bool Numbers(std::string_view key, float* out, std::size_t count, double min, double max,
               std::string_view rule = {}) const;

  // A colour as ParseHexColour reads it, or a list [r, g, b] (with `alpha` also [r, g, b, a]) from 0 to 1.
  bool Colour(std::string_view key, Color& out, bool alpha = true) const;

  // A nested object's reader (prefix "key."); absent or not an object: a reader of nothing, with a
  // complaint in the second case.
  JsonFields Section(std::string_view key) const;

  // One complaint "is not a known member" per member that no read above asked for.
  void ReportUnknown() const;

  const std::string& prefix() const { return prefix_; }

 private:
  void Bad(std::string_view key, const std::string& why) const;

  const nlohmann::json* object_;
  std::string prefix_;
  Report report_;
  mutable std::set<std::string, std::less<>> asked_;
};

}  // namespace engine
