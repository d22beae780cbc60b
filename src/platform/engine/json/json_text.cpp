/*
 * Refuses text on a cheap scan before the JSON library parses it, and turns a parse exception into
 * a missing value plus a reason. The reason goes through the same excerpt helper that other code
 * can call, so input bytes reach a log line shortened and masked. Nothing is kept between calls.
 */
#include "platform/engine/json/json_text.h"

namespace engine {
namespace {

// The library's messages end by quoting the input ("...; last read: 'root:x:0:0'", "number overflow
// parsing '1e999'"); the quote is cut down to a short printable excerpt.
std::string CleanMessage(std::string what) {
  if (what.rfind("[json.exception.", 0) == 0) {
    if (std::size_t at = what.find("] "); at != std::string::npos) what = what.substr(at + 2);
  }
  std::size_t open = what.find('\'');
  // Searching from the end takes in any apostrophes within the quoted input; with a single quote
  // mark, close equals open and nothing is cut.
  std::size_t close = what.rfind('\'');
  if (open != std::string::npos && close > open) {
    const std::string quoted = what.substr(open + 1, close - open - 1);
    what = what.substr(0, open + 1) + PrintableExcerpt(quoted) + what.substr(close);
  }
  return PrintableExcerpt(what, 160);
}

}  // namespace

int JsonNestingDepth(std::string_view text, int limit) {
  int depth = 0;
  int deepest = 0;
  bool inString = false;
  bool escaped = false;
  for (char c : text) {
    if (inString) {
      // The character after a backslash is skipped unseen, so \" does not end the string.
      if (escaped)
        escaped = false;
      else if (c == '\\')
        escaped = true;
      else if (c == '"')
        inString = false;
      continue;
    }
    if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      if (++depth > deepest) deepest = depth;
      // With limit 2, "[[[" returns 3 at the third bracket and the rest is not scanned.
      if (deepest > limit) return limit + 1;
    } else if ((c == ']' || c == '}') && depth > 0) {
      // A stray closer is ignored at depth 0, so "]][" still gives 1.
      --depth;
    }
  }
  return deepest;
}

std::optional<nlohmann::json> ParseJsonText(std::string_view text, std::string* why, int maxDepth) {
  auto fail = [&](std::string reason) -> std::optional<nlohmann::json> {
    if (why) *why = std::move(reason);
    return std::nullopt;
  };
  if (std::size_t nul = text.find('\0'); nul != std::string_view::npos)
    return fail("a NUL byte at offset " + std::to_string(nul));
  if (JsonNestingDepth(text, maxDepth) > maxDepth)
    return fail("nested deeper than " + std::to_string(maxDepth) + " levels");
  try {
    return nlohmann::json::parse(text.begin(), text.end());
  } catch (const nlohmann::json::exception& e) {
    return fail(CleanMessage(e.what()));
  }
}

std::string PrintableExcerpt(std::string_view text, std::size_t maxChars) {
  std::string out;
  const std::size_t n = text.size() > maxChars ? maxChars : text.size();
  out.reserve(n + 3);
  for (std::size_t i = 0; i < n; ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    out += c >= 0x20 && c < 0x7f ? static_cast<char>(c) : '?';
  }
  if (text.size() > maxChars) out += "...";
  return out;
}

}  // namespace engine
