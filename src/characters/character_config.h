// Designer-set values of the characters, read from assets/config/characters.json. A missing or
// damaged file leaves the defaults below (and logs why); each bad value is named and skipped.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "platform/engine/core/math.h"

// Colours of one skin of a body type.
struct SkinScheme {
  engine::Color skin{0.93f, 0.76f, 0.62f, 1};
  engine::Color shirt{0.8f, 0.2f, 0.2f, 1};
  engine::Color trousers{0.2f, 0.2f, 0.3f, 1};
  engine::Color accent{0.1f, 0.1f, 0.1f, 1};
};

// What an attachment is: a small shape on a part of the body.
enum class AttachmentKind { none, cap, helmet, horns, mask, backpack, crown };

// The look of one enemy type: its build and what it wears.
struct BodyTypeLook {
  float height = 1.8f;
  float mass = 70;
  // Thickness of the limbs and the trunk relative to the standard figure.
  float bulk = 1.0f;
  AttachmentKind attachment = AttachmentKind::none;
  std::vector<SkinScheme> skins{SkinScheme{}};
};

struct HeadLook {
  bool ignoreCamera = false;
  bool keepAnimating = false;
};

struct CharacterConfig {
  // Enemy defaults (a level's enemy record overrides health, speed and stopping distance).
  int health = 100;
  float moveSpeed = 1.5f;
  float stoppingDistance = 0.1f;
  float groundLevelY = 0.05f;
  float checkpointDelay = 1.5f;
  float currentDeathDelay = 1.0f;
  int landingDamage = 5;
  float releaseTutorialDelay = 1.5f;
  float standUpSpeed = 0.5f;
  // Enemy types A to F.
  std::array<BodyTypeLook, 6> types{};
  HeadLook enemyHead{};
  HeadLook hostageHead{true, true};
  // Hostage.
  float hostageRunDelay = 2.0f;
  float hostageRunDuration = 3.0f;
  SkinScheme hostageSkin{
      {0.93f, 0.76f, 0.62f, 1}, {0.95f, 0.85f, 0.3f, 1}, {0.3f, 0.45f, 0.7f, 1}, {0.2f, 0.2f, 0.2f, 1}};

  CharacterConfig();
  static CharacterConfig Load(const std::string& path = "config/characters.json");
  static CharacterConfig FromText(const std::string& file, const std::string& text);
  // What the character builders use; the scene composition may replace it.
  static CharacterConfig& Current();
};
