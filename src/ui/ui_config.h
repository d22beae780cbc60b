// Designer-set values of the interface, economy and sound, read from assets/config/ui.json: layout and
// palette of the panels, the level reward, the skin prices, the coin burst, the volumes. The skins
// themselves are the hero's (assets/config/player.json): the scene hands them over with UseSkins, so
// the shop, the portraits and the hero always agree on what skin N is. A missing or damaged file
// leaves the defaults below (and logs why); each bad value is named, skipped and keeps its default.
#pragma once

#include <string>
#include <vector>

#include "platform/engine/core/math.h"

struct HeroSkinDef;

// What a skin's portrait needs of the hero's skin: the suit, the trim (the hero's accent: emblem,
// gloves, boots, mask), the eyes, and whether a mask band crosses the eyes.
struct SkinLook {
  std::string name;
  engine::Color suit;
  engine::Color trim;
  engine::Color eyes{0.95f, 0.95f, 0.95f, 1};
  bool mask = false;
};

// The portrait looks of the hero's skins, index for index; those of the hero's default skins.
std::vector<SkinLook> SkinLooksOf(const std::vector<HeroSkinDef>& skins);
std::vector<SkinLook> DefaultSkinLooks();

struct UiConfig {
  // Layout: the reference screen the panels are designed on (portrait).
  engine::Vec2 referenceResolution{1080, 1920};
  float matchWidthOrHeight = 0.5f;
  std::string title = "WEB FLING";
  float cornerRadius = 44;
  float buttonHeight = 170;
  float titleFontSize = 112;
  float buttonFontSize = 66;
  float labelFontSize = 54;
  float smallFontSize = 40;

  // Palette.
  engine::Color backdrop{0.09f, 0.11f, 0.25f, 0.82f};
  engine::Color card{1.0f, 1.0f, 1.0f, 1.0f};
  engine::Color play{0.21f, 0.80f, 0.35f, 1.0f};
  engine::Color action{0.16f, 0.56f, 1.0f, 1.0f};
  engine::Color reward{1.0f, 0.66f, 0.10f, 1.0f};
  engine::Color danger{0.95f, 0.25f, 0.30f, 1.0f};
  engine::Color muted{0.55f, 0.58f, 0.70f, 1.0f};
  engine::Color text{1.0f, 1.0f, 1.0f, 1.0f};
  engine::Color darkText{0.13f, 0.15f, 0.30f, 1.0f};
  engine::Color coin{1.0f, 0.80f, 0.15f, 1.0f};
  engine::Color hitFlash{0.90f, 0.05f, 0.05f, 0.45f};

  // Economy.
  int rewardAmount = 50;
  int startMultiplier = 2;
  std::vector<int> skinPrices{0, 150, 250, 400, 600, 900};
  // One look per hero skin, in shop order; the hero's default skins until UseSkins.
  std::vector<SkinLook> skins = DefaultSkinLooks();

  // The coin burst of the complete panel.
  int coinPoolSize = 14;
  int coinsPerBurst = 10;
  float coinInitDelay = 0.35f;
  float coinSpread = 110;
  float coinInterval = 0.06f;
  float coinSpeed = 1.6f;
  float coinDelay = 0.25f;
  float coinSize = 84;

  // Sound.
  float backgroundVolume = 0.35f;
  float effectsVolume = 1.0f;

  // Takes the hero's skins as the shop's; the prices are fitted to their number (with a logged line
  // when they do not match).
  void UseSkins(const std::vector<HeroSkinDef>& heroSkins);

  static UiConfig Load(const std::string& path = "config/ui.json");
  static UiConfig FromText(const std::string& file, const std::string& text);
};
