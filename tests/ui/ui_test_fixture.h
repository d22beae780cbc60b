// A small interface scene: a world with the interface, tweens and a recording audio output, the
// settings in memory, desktop haptics whose triggers are counted, rewarded advertisements answered by
// the test (granted now, later, or not at all) and a game manager without a level.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/game_manager.h"
#include "platform/android/haptics.h"
#include "platform/engine/audio/audio_listener.h"
#include "platform/engine/audio/audio_system.h"
#include "platform/engine/audio/recording_backend.h"
#include "platform/engine/core/check.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/core/world.h"
#include "platform/engine/log/log.h"
#include "platform/engine/store/prefs.h"
#include "platform/engine/tween/tween_system.h"
#include "platform/engine/ui/ui_system.h"
#include "ui/device_facts.h"
#include "ui/sfx_controller.h"
#include "ui/ui_services.h"

class UiSceneTest : public ::testing::Test {
 protected:
  engine::World world;
  engine::UiSystem& uiSystem = world.AddSystem<engine::UiSystem>(world);
  engine::RecordingAudioBackend* recorder = nullptr;
  std::shared_ptr<android::DesktopHaptics> haptics = std::make_shared<android::DesktopHaptics>();
  engine::ScopedLogCapture log;
  // The game scene is not registered here (see Reloads), which a debug build would stop on.
  engine::ScopedAssertCapture unregisteredScene;

  // Rewarded requests by placement; `adAnswer` says what the ads manager does with each.
  enum class Ad { Grant, Hold, Refuse };
  Ad adAnswer = Ad::Grant;
  std::vector<std::string> rewardedRequests;
  std::function<void()> heldReward;

  UiSceneTest() {
    engine::Prefs::DeleteAll();
    engine::AudioListener::Reset();
    engine::TweenSystem::Of(world);
    auto backend = std::make_unique<engine::RecordingAudioBackend>();
    recorder = backend.get();
    world.AddSystem<engine::AudioSystem>(std::move(backend), engine::AudioFormat{48000, 2});
    uiSystem.SetScreenSize(1080, 1920);
    android::Haptics::Install(haptics);
    DeviceFacts::Install(nullptr);
    GameManager::RamSize = 4.0f;
    UiServices::Get() = UiServices{};
    UiServices::Get().showRewarded = [this](std::function<void()> reward, const std::string& placement) {
      rewardedRequests.push_back(placement);
      if (adAnswer == Ad::Refuse) return false;
      if (adAnswer == Ad::Hold) {
        heldReward = std::move(reward);
        return true;
      }
      reward();
      return true;
    };
  }

  ~UiSceneTest() override {
    UiServices::Get() = UiServices{};
    android::Haptics::Install(nullptr);
    DeviceFacts::Install(nullptr);
    engine::AudioListener::Reset();
    GameManager::RamSize = -1;
    engine::Prefs::DeleteAll();
  }

  // A game manager with no level: enough for coins, level numbers and scene reloads.
  GameManager& MakeGameManager(SFXController* sound = nullptr) {
    engine::GameObject& o = world.CreateObject("GameManager");
    o.SetActive(false);
    GameManager& gm = o.AddComponent<GameManager>();
    if (sound) gm.soundManager = sound;
    o.SetActive(true);
    return gm;
  }

  // A sound controller with a short clip for every name, so the effects played can be counted.
  SFXController& MakeSound() {
    engine::GameObject& o = world.CreateObject("Sound");
    o.SetActive(false);
    auto& fx = o.AddComponent<engine::AudioSource>();
    auto& bg = o.AddComponent<engine::AudioSource>();
    bg.SetLoop(true);
    SFXController& sound = o.AddComponent<SFXController>();
    for (int i = 0; i < kSoundClipCount; ++i) {
      engine::AudioClip clip;
      clip.name = SoundClipName(static_cast<SoundClip>(i));
      clip.sampleRate = 48000;
      clip.samples.assign(4800, 0.5f);
      sound.sounds.push_back({static_cast<SoundClip>(i), engine::ShareClip(std::move(clip))});
    }
    sound.sfxSource = &fx;
    sound.bgSource = &bg;
    o.SetActive(true);
    return sound;
  }

  // The game scene is not registered here, so a reload only leaves its error line behind.
  int Reloads() const { return log.Count("scene 'game' is not registered"); }

  int Voices() { return world.GetSystem<engine::AudioSystem>()->mixer().activeVoices(); }

  void Step(float seconds) { world.StepSeconds(seconds, 1.0f / 60.0f); }
};
