// The kinds of interface component the layout pass looks for on every node of every frame, marked by
// their constructors so the pass finds them without a dynamic_cast.
#pragma once

#include <cstdint>

namespace engine::ui_kind {
constexpr std::uint16_t kRect = 1 << 0;
constexpr std::uint16_t kGraphic = 1 << 1;
constexpr std::uint16_t kMask = 1 << 2;
constexpr std::uint16_t kHighlight = 1 << 3;
constexpr std::uint16_t kCutOut = 1 << 4;
}  // namespace engine::ui_kind
