// Designer-set values of the interface, economy and sound, read from assets/config/ui.json: layout and
// palette of the panels, the level reward, the skins and their prices, the coin burst, the volumes.
// A missing or damaged file leaves the defaults below (and logs why); each bad value is named, skipped
// and keeps its default.
#pragma once

#include <string>
#include <vector>

#include "platform/engine/core/math.h"

struct SkinLook {
  std::string name;
  engine::Color suit;
  engine::Color trim;
};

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
  std::vector<SkinLook> skins{
      {"Classic", {0.17f, 0.71f, 0.66f, 1}, {1.00f, 0.54f, 0.12f, 1}},
      {"Midnight", {0.16f, 0.17f, 0.25f, 1}, {0.30f, 0.85f, 1.00f, 1}},
      {"Toxic", {0.45f, 0.85f, 0.20f, 1}, {0.55f, 0.20f, 0.75f, 1}},
      {"Solar", {1.00f, 0.78f, 0.15f, 1}, {0.95f, 0.35f, 0.25f, 1}},
      {"Frost", {0.90f, 0.95f, 1.00f, 1}, {0.35f, 0.60f, 1.00f, 1}},
      {"Royal", {0.55f, 0.25f, 0.85f, 1}, {1.00f, 0.80f, 0.20f, 1}},
  };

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

  static UiConfig Load(const std::string& path = "config/ui.json");
  static UiConfig FromText(const std::string& file, const std::string& text);
};
