/*
 * Reads typed, range-checked members from a JSON object and reports bad ones to a callback under
 * their dotted path. The typed readers look members up through Find, which also notes the key as
 * asked for. They return true only after writing the output; an absent member gives a silent
 * false, a wrong one a report and false, and both leave the caller's default in place. Section
 * opens a nested reader with a longer prefix and the same callback. ReportUnknown belongs after
 * the reads, since it reports whatever has not been asked for by then.
 */
#include "platform/engine/json/json_fields.h"

#include <cmath>
#include <cstdio>
#include <iterator>

#include "platform/engine/json/json_text.h"

namespace engine {
namespace {

// Static because JsonFields keeps a pointer to its object, so the empty one must outlive the
// readers made from it.
const nlohmann::json& Empty() {
  static const nlohmann::json empty = nlohmann::json::object();
  return empty;
}

// 0.1, 50, 1000000: as a designer writes them.
std::string Fmt(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.10g", v);
  return buf;
}

}  // namespace

std::optional<Color> ParseHexColour(std::string_view text, bool alpha) {
  // The length test comes first, so text[0] is never read from an empty string.
  if ((text.size() != 7 && !(alpha && text.size() == 9)) || text[0] != '#') return std::nullopt;
  float parts[4] = {0, 0, 0, 0};
  for (std::size_t i = 1; i < text.size(); ++i) {
    const char c = text[i];
    const int d = c >= '0' && c <= '9'   ? c - '0'
                  : c >= 'a' && c <= 'f' ? c - 'a' + 10
                  : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                         : -1;
    if (d < 0) return std::nullopt;
    // Odd positions hold the high digit of a pair: in "#ff8000", i = 3 and 4 both land in parts[1]
    // and add 8 * 16 and 0, giving 128 / 255, about 0.5.
    parts[(i - 1) / 2] += static_cast<float>(i % 2 ? d * 16 : d) / 255.0f;
  }
  return Color{parts[0], parts[1], parts[2], text.size() == 9 ? parts[3] : 1};
}

// Only the address of the object is kept, so the JSON must outlive this reader and a temporary
// must not be passed.
JsonFields::JsonFields(const nlohmann::json& object, std::string prefix, Report report)
    : object_(&object), prefix_(std::move(prefix)), report_(std::move(report)) {}

const nlohmann::json* JsonFields::Find(std::string_view key) const {
  // Noted before the lookup, so a member that later fails its type or range check is still a known
  // one and is not reported twice.
  asked_.emplace(key);
  if (!object_->is_object()) return nullptr;
  auto it = object_->find(key);
  return it == object_->end() ? nullptr : &*it;
}

void JsonFields::Bad(std::string_view key, const std::string& why) const {
  if (report_) report_(prefix_ + std::string(key), why);
}

bool JsonFields::Flag(std::string_view key, bool& out) const {
  const nlohmann::json* v = Find(key);
  if (!v) return false;
  if (!v->is_boolean()) {
    Bad(key, "must be true or false");
    return false;
  }
  out = v->get<bool>();
  return true;
}

bool JsonFields::Whole(std::string_view key, int& out, long long min, long long max,
                       std::string_view rule) const {
  const nlohmann::json* v = Find(key);
  if (!v) return false;
  long long n = 0;
  bool whole = false;
  // Unsigned values are tested first because is_number_integer is true for them too, and one above
  // the signed range would turn negative when read as long long. The max >= 0 test keeps a
  // negative max from becoming a huge unsigned bound.
  if (v->is_number_unsigned()) {
    const unsigned long long u = v->get<unsigned long long>();
    whole = max >= 0 && u <= static_cast<unsigned long long>(max);
    n = whole ? static_cast<long long>(u) : 0;
  } else if (v->is_number_integer()) {
    n = v->get<long long>();
    whole = true;
  }
  // A number written with a fraction, even 3.0, is stored as floating point and is refused here.
  if (!whole || n < min || n > max) {
    Bad(key, "must be " + (rule.empty()
                               ? "a whole number from " + std::to_string(min) + " to " + std::to_string(max)
                               : std::string(rule)));
    return false;
  }
  // Narrows to int, so the caller's min and max must themselves fit in an int.
  out = static_cast<int>(n);
  return true;
}

bool JsonFields::Number(std::string_view key, float& out, double min, double max,
                        std::string_view rule) const {
  const nlohmann::json* v = Find(key);
  if (!v) return false;
  // NAN stands for a wrong type, so the finite test below rejects it along with the range errors.
  const double d = v->is_number() ? v->get<double>() : NAN;
  if (!std::isfinite(d) || d < min || d > max) {
    Bad(key,
        "must be " + (rule.empty() ? "a number from " + Fmt(min) + " to " + Fmt(max) : std::string(rule)));
    return false;
  }
  out = static_cast<float>(d);
  return true;
}

bool JsonFields::Text(std::string_view key, std::string& out, std::size_t maxLength) const {
  const nlohmann::json* v = Find(key);
  if (!v) return false;
  if (!v->is_string()) {
    Bad(key, "must be a text");
    return false;
  }
  const std::string& s = v->get_ref<const std::string&>();
  if (s.size() > maxLength) {
    Bad(key, "must be a text of at most " + std::to_string(maxLength) + " bytes");
    return false;
  }
  out = s;
  return true;
}

bool JsonFields::FilledText(std::string_view key, std::string& out, std::size_t maxLength) const {
  // Read into a local first, so an empty text leaves the caller's value alone.
  std::string text;
  if (!Text(key, text, maxLength)) return false;
  if (text.empty()) {
    Bad(key, "must not be empty");
    return false;
  }
  out = std::move(text);
  return true;
}

bool JsonFields::Choice(std::string_view key, int& out, std::initializer_list<std::string_view> names,
                        std::string_view rule) const {
  const nlohmann::json* v = Find(key);
  if (!v) return false;
  if (v->is_string()) {
    // The result is the position in names, so the order of the caller's list defines the meaning;
    // the match is case-sensitive.
    int index = 0;
    for (std::string_view name : names) {
      if (v->get_ref<const std::string&>() == name) {
        out = index;
        return true;
      }
      ++index;
    }
  }
  std::string listed(rule);
  if (listed.empty()) {
    std::size_t i = 0;
    for (std::string_view name : names) {
      // Three names come out as "a", "b" or "c".
      if (i > 0) listed += i + 1 == names.size() ? " or " : ", ";
      listed += "\"" + std::string(name) + "\"";
      ++i;
    }
  }
  Bad(key, "must be " + listed);
  return false;
}

bool JsonFields::Numbers(std::string_view key, float* out, std::size_t count, double min, double max,
                         std::string_view rule) const {
  const nlohmann::json* v = Find(key);
  if (!v) return false;
  // The whole array is checked before anything is copied, so a bad last element cannot leave out
  // half written.
  bool good = v->is_array() && v->size() == count;
  for (std::size_t i = 0; good && i < count; ++i) {
    const double d = (*v)[i].is_number() ? (*v)[i].get<double>() : NAN;
    good = std::isfinite(d) && d >= min && d <= max;
  }
  if (!good) {
    static const char* const kCounts[] = {"no", "one", "two", "three", "four"};
    const std::string many = count < std::size(kCounts) ? kCounts[count] : std::to_string(count);
    Bad(key, "must be " +
                 (rule.empty() ? many + " numbers from " + Fmt(min) + " to " + Fmt(max) : std::string(rule)));
    return false;
  }
  for (std::size_t i = 0; i < count; ++i) out[i] = (*v)[i].get<float>();
  return true;
}

bool JsonFields::Colour(std::string_view key, Color& out, bool alpha) const {
  const nlohmann::json* v = Find(key);
  if (!v) return false;
  std::optional<Color> colour;
  if (v->is_string()) {
    colour = ParseHexColour(v->get_ref<const std::string&>(), alpha);
  } else if (v->is_array() && (v->size() == 3 || (alpha && v->size() == 4))) {
    // The last 1 makes a three-number colour opaque.
    float parts[4] = {0, 0, 0, 1};
    bool good = true;
    for (std::size_t i = 0; good && i < v->size(); ++i) {
      const double d = (*v)[i].is_number() ? (*v)[i].get<double>() : NAN;
      good = std::isfinite(d) && d >= 0 && d <= 1;
      parts[i] = static_cast<float>(d);
    }
    if (good) colour = Color{parts[0], parts[1], parts[2], parts[3]};
  }
  if (!colour) {
    Bad(key, alpha ? "must be a colour \"#rrggbb\", \"#rrggbbaa\", [r, g, b] or [r, g, b, a] from 0 to 1"
                   : "must be a colour \"#rrggbb\" or [r, g, b] from 0 to 1");
    return false;
  }
  out = *colour;
  return true;
}

// Gives a usable reader in every case: without a valid object, reads from it find nothing and
// defaults stay. Under prefix "a.", section "b" reports its members as "a.b." plus the key.
JsonFields JsonFields::Section(std::string_view key) const {
  const nlohmann::json* v = Find(key);
  const std::string prefix = prefix_ + std::string(key) + ".";
  if (!v) return JsonFields(Empty(), prefix, report_);
  if (!v->is_object()) {
    Bad(key, "must be an object");
    return JsonFields(Empty(), prefix, report_);
  }
  return JsonFields(*v, prefix, report_);
}

// Covers this level only; a nested section needs its own call on the reader that read it, because
// each reader keeps its own asked keys.
void JsonFields::ReportUnknown() const {
  if (!object_->is_object()) return;
  for (auto it = object_->begin(); it != object_->end(); ++it)
    if (!asked_.count(it.key())) Bad(PrintableExcerpt(it.key(), 64), "is not a known member");
}

}  // namespace engine
