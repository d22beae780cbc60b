/*
 * Keeps one process-wide list of secrets and replaces their occurrences in a text with a mask.
 * AddSecret and Clear change the list under its mutex, and Redact walks it under the same mutex. A
 * text is masked only against what is registered at that moment, so a value must be added before
 * it is first written.
 */
#include "platform/sdk/redactor.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <vector>

namespace sdk {
namespace {

struct Secrets {
  std::mutex mutex;
  std::vector<std::string> values;  // longest first, so a secret containing another is masked whole
  // Lets Redact return without taking the lock while nothing is registered.
  std::atomic<bool> any{false};
};

Secrets& State() {
  static Secrets s;
  return s;
}

constexpr std::size_t kMinSecret = 4;
constexpr std::size_t kVisibleTail = 4;
constexpr std::size_t kStars = 16;

}  // namespace

void Redactor::AddSecret(std::string_view secret) {
  if (secret.size() < kMinSecret) return;
  Secrets& s = State();
  std::lock_guard lock(s.mutex);
  if (std::find(s.values.begin(), s.values.end(), secret) != s.values.end()) return;
  s.values.emplace_back(secret);
  std::sort(s.values.begin(), s.values.end(),
            [](const std::string& a, const std::string& b) { return a.size() > b.size(); });
  s.any.store(true);
}

void Redactor::Clear() {
  Secrets& s = State();
  std::lock_guard lock(s.mutex);
  s.values.clear();
  s.any.store(false);
}

bool Redactor::HasSecrets() {
  return State().any.load();
}

std::string Redactor::Mask(std::string_view secret) {
  // Short values keep nothing visible; longer ones keep a tail to tell two settings apart.
  std::string out(kStars, '*');
  // The tail appears from 3 * 4 = 12 characters on: 11 characters give 16 stars, 12 give 16 stars
  // and the last four.
  if (secret.size() >= 3 * kVisibleTail) out.append(secret.substr(secret.size() - kVisibleTail));
  return out;
}

std::string Redactor::Redact(std::string_view text) {
  Secrets& s = State();
  if (!s.any.load()) return std::string(text);
  std::string out(text);
  std::lock_guard lock(s.mutex);
  for (const std::string& secret : s.values) {
    std::size_t pos = out.find(secret);
    if (pos == std::string::npos) continue;
    const std::string masked = Mask(secret);
    while (pos != std::string::npos) {
      out.replace(pos, secret.size(), masked);
      // The search resumes behind the mask; otherwise a secret of four stars would match its own
      // mask forever.
      pos = out.find(secret, pos + masked.size());
    }
  }
  return out;
}

}  // namespace sdk
