// The reader every outside JSON goes through: whatever the bytes, it answers without crashing or
// recursing; what it accepts nests no deeper than its bound, writes back out, and reads back the same;
// what it refuses is explained in a short printable reason.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/engine/json/json_text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::string why;
  const int depth = engine::JsonNestingDepth(text);
  if (depth < 0 || depth > engine::kJsonMaxDepth + 1) std::abort();
  if (auto value = engine::ParseJsonText(text, &why)) {
    if (depth > engine::kJsonMaxDepth) std::abort();
    const std::string out = value->dump();
    if (engine::JsonNestingDepth(out) > engine::kJsonMaxDepth) std::abort();
    auto again = engine::ParseJsonText(out, &why);
    if (!again || *again != *value) std::abort();
  } else {
    if (why.empty() || why.size() > 200) std::abort();
    for (char c : why)
      if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7f) std::abort();
  }
  return 0;
}
