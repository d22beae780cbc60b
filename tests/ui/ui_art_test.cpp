// The generated icons, pinned pixel for pixel: a change to the drawing code that moves one pixel of an
// icon shows here. When an icon is redrawn on purpose, run with WEBFLING_PRINT_ICON_HASHES=1 and paste
// the printed table.
#include "ui/ui_art.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

// Folds the pixel bytes into one number, in order, relying on unsigned overflow to wrap. Width and
// height are not included. Changing either constant would invalidate every value in the table
// below. The sprite must not be null.
std::uint64_t Fnv1a(const engine::Sprite& sprite) {
  std::uint64_t h = 1469598103934665603ull;
  for (std::uint8_t b : sprite->pixels) h = (h ^ b) * 1099511628211ull;
  return h;
}

struct IconHashes {
  ui_art::Icon icon;
  const char* name;
  std::uint64_t sprite;  // IconSprite(icon, 64)
  std::uint64_t badge;   // IconBadge(icon, 48, blue, white)
};

// A row's name is printed back as the enumerator, so it must be spelled exactly like it. An icon
// without a row here is not checked.
constexpr IconHashes kIcons[] = {
    {ui_art::Icon::Play, "Play", 0x9a730be8ff680c13ull, 0x3e2df2cb0d63efefull},
    {ui_art::Icon::Gear, "Gear", 0x4b3f0cd64a5b8c73ull, 0x39743a8569e6189full},
    {ui_art::Icon::SoundOn, "SoundOn", 0x85ca3f0bc923f293ull, 0x10e6a602cc20b9b3ull},
    {ui_art::Icon::SoundOff, "SoundOff", 0x13a0a57eac957443ull, 0x51e0d2bdd2b69c3full},
    {ui_art::Icon::VibrateOn, "VibrateOn", 0x8ea086ca4cc9c543ull, 0x8d987035ad61e327ull},
    {ui_art::Icon::VibrateOff, "VibrateOff", 0x108b3a17284f58ebull, 0xdae6260d08ec285bull},
    {ui_art::Icon::Restart, "Restart", 0x7e7e231a9790af63ull, 0xd0c1266a9978107dull},
    {ui_art::Icon::Back, "Back", 0x88c71934a19fde63ull, 0x91fee21da3822d0bull},
    {ui_art::Icon::Video, "Video", 0xf0b7a4a00eca6a33ull, 0x32971973e6fd313bull},
    {ui_art::Icon::Lock, "Lock", 0x2ee28a36a3eb11d3ull, 0xb7f55000fc7cc55bull},
    {ui_art::Icon::Bag, "Bag", 0xf29e0b64f0bd1c6bull, 0x223e4abe31f69e9bull},
    {ui_art::Icon::Lightning, "Lightning", 0x70f8102f96266722ull, 0x4bfd87dfe3efebb6ull},
    {ui_art::Icon::Star, "Star", 0xce5e955b4763af92ull, 0x914880b56de1d137ull},
    {ui_art::Icon::Check, "Check", 0x29a86837143bd081ull, 0x78de8d8a70ee8685ull},
    {ui_art::Icon::Shield, "Shield", 0x22db2dceb69cb3dbull, 0x231ef3ead1b793dfull},
    {ui_art::Icon::Document, "Document", 0x5c77f4909927df93ull, 0x0d0c2b659650eb97ull},
};

TEST(UiArt, EveryIconKeepsItsPixels) {
  // The badge hashes depend on these two colours, just as all hashes depend on the sizes 64 and 48
  // below. Changing any of them calls for a new table.
  const engine::Color blue{0.2f, 0.45f, 0.9f, 1}, white{1, 1, 1, 1};
  // Only the presence of the variable counts, so even a value of 0 turns printing on.
  const bool print = std::getenv("WEBFLING_PRINT_ICON_HASHES") != nullptr;
  for (const IconHashes& e : kIcons) {
    const std::uint64_t sprite = Fnv1a(ui_art::IconSprite(e.icon, 64));
    const std::uint64_t badge = Fnv1a(ui_art::IconBadge(e.icon, 48, blue, white));
    // Each row is printed before it is compared, and EXPECT does not end the test, so one run
    // yields the whole table even when every icon differs.
    if (print)
      std::printf("    {ui_art::Icon::%s, \"%s\", 0x%016llxull, 0x%016llxull},\n", e.name, e.name,
                  static_cast<unsigned long long>(sprite), static_cast<unsigned long long>(badge));
    EXPECT_EQ(sprite, e.sprite) << e.name;
    EXPECT_EQ(badge, e.badge) << "badge of " << e.name;
  }
}

}  // namespace
