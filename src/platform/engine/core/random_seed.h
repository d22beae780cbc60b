// Seeds for the game's own random draws (which level comes when the authored ones are used up, the
// coin burst). Normally each seed is fresh from the system. A run that must play out the same every
// time (headless, recorded, replayed) fixes a base seed, and each seed asked for then follows from it
// and from the order in which seeds are asked for.
#pragma once

#include <cstdint>

namespace engine {

std::uint32_t NextRandomSeed();
void FixRandomSeeds(std::uint32_t base);
void UnfixRandomSeeds();

}  // namespace engine
