// Reading JSON that comes from outside the program (remote values, stored records, level files,
// configuration, recordings). The text is checked before the JSON library sees it: a NUL byte (the
// library stops there and would take the part before it for the whole text) and nesting deeper than a
// fixed bound (writing such a value back out recurses once per level, and a few hundred thousand
// levels overflow the stack) are refused up front, in one pass without recursion. Error texts quote at
// most a short, printable excerpt of the input, never a whole line of whatever file was read.
#pragma once

#include <cstddef>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// No file the game reads nests deeper than a dozen levels; 64 leaves room and keeps writing cheap.
inline constexpr int kJsonMaxDepth = 64;

// The deepest nesting of arrays and objects in `text` (brackets inside strings do not count), or
// limit + 1 as soon as it goes past `limit`. Needs no valid JSON.
int JsonNestingDepth(std::string_view text, int limit = kJsonMaxDepth);

// One JSON value from `text`; nothing when the text holds a NUL byte, nests deeper than `maxDepth`, is
// not valid JSON (syntax, invalid UTF-8 in a string, a number too large for a double). `why` then says
// what and where: "a NUL byte at offset 12", "nested deeper than 64 levels", or
// "parse error at line 1, column 11: ...".
std::optional<nlohmann::json> ParseJsonText(std::string_view text, std::string* why = nullptr,
                                            int maxDepth = kJsonMaxDepth);

// At most `maxChars` characters of `text` safe to put in a log line: printable ASCII kept, every other
// byte shown as '?', and "..." when cut.
std::string PrintableExcerpt(std::string_view text, std::size_t maxChars = 24);

}  // namespace engine
