#include "platform/engine/json/json_fields.h"

#include <cmath>
#include <cstdio>

#include "platform/engine/json/json_text.h"

namespace engine {
namespace {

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

JsonFields::JsonFields(const nlohmann::json& object, std::string prefix, Report report)
    : object_(&object), prefix_(std::move(prefix)), report_(std::move(report)) {}

const nlohmann::json* JsonFields::Find(std::string_view key) const {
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

bool JsonFields::Whole(std::string_view key, int& out, long long min, long long max, std::string_view rule) const {
  const nlohmann::json* v = Find(key);
  if (!v) return false;
  long long n = 0;
  bool whole = false;
  if (v->is_number_unsigned()) {
    const unsigned long long u = v->get<unsigned long long>();
    whole = max >= 0 && u <= static_cast<unsigned long long>(max);
    n = whole ? static_cast<long long>(u) : 0;
  } else if (v->is_number_integer()) {
    n = v->get<long long>();
    whole = true;
  }
  if (!whole || n < min || n > max) {
    Bad(key, "must be " + (rule.empty() ? "a whole number from " + std::to_string(min) + " to " + std::to_string(max)
                                        : std::string(rule)));
    return false;
  }
  out = static_cast<int>(n);
  return true;
}

bool JsonFields::Number(std::string_view key, float& out, double min, double max, std::string_view rule) const {
  const nlohmann::json* v = Find(key);
  if (!v) return false;
  const double d = v->is_number() ? v->get<double>() : NAN;
  if (!std::isfinite(d) || d < min || d > max) {
    Bad(key, "must be " + (rule.empty() ? "a number from " + Fmt(min) + " to " + Fmt(max) : std::string(rule)));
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

void JsonFields::ReportUnknown() const {
  if (!object_->is_object()) return;
  for (auto it = object_->begin(); it != object_->end(); ++it)
    if (!asked_.count(it.key())) Bad(PrintableExcerpt(it.key(), 64), "is not a known member");
}

}  // namespace engine
