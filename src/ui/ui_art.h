// The interface's pictures, drawn by our own code into sprites: rounded buttons and cards, icons, the
// coin, the reward dial, the skin portraits. Shapes are signed distance functions with one pixel of
// anti-aliasing. White pictures are meant to be tinted by the image colour. Sprites of the same kind
// and size are made once and shared.
#pragma once

#include <cstdint>

#include "platform/engine/ui/image.h"
#include "ui/ui_config.h"

namespace ui_art {

enum class Icon : std::uint8_t {
  Play,
  Gear,
  SoundOn,
  SoundOff,
  VibrateOn,
  VibrateOff,
  Restart,
  Back,
  Video,
  Lock,
  Bag,
  Lightning,
  Star,
  Check,
  Shield,
  Document,
};

// White rounded rectangle of exactly this size; with `bevel`, the bottom edge is a darker lip.
engine::Sprite RoundedRect(int width, int height, float radius, bool bevel = false);
engine::Sprite Circle(int size);
// A rounded frame of the given line thickness.
engine::Sprite RoundedOutline(int width, int height, float radius, float thickness);
// An icon in `fg` on a disc of `bg`, in one picture (a toggle's on and off states).
engine::Sprite IconBadge(Icon icon, int size, engine::Color bg, engine::Color fg);
engine::Sprite IconSprite(Icon icon, int size);
engine::Sprite Coin(int size);
// A four-pointed glint for celebrations.
engine::Sprite Sparkle(int size);
// The upper half-disc of the reward dial in four zones from left (x2) to right (x5).
engine::Sprite DialFace(int width, const engine::Color zones[4]);
// The dial's needle, pointing up from the bottom centre.
engine::Sprite Needle(int width, int height);
// Head and shoulders of the hero in a skin's colours.
engine::Sprite SkinPortrait(const SkinLook& skin, int width, int height);
// Vertical gradient, bottom colour to top colour (panel backgrounds).
engine::Sprite Gradient(int width, int height, engine::Color bottom, engine::Color top);
// Red (or any colour) edges fading to a clear centre: the hit flash.
engine::Sprite Vignette(int width, int height, engine::Color colour);

// Drops cached pictures that no widget holds any more; returns how many.
int ReleaseUnused();

}  // namespace ui_art
