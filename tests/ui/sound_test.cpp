/*
 * Checks the sound controller and the small components around it. Settings are stored as the texts
 * True and False, read when the controller starts, and mirrored in the toggle buttons and the
 * listener volume. Most tests compare the number of playing voices before and after a call,
 * because the background loop already counts as one. The later tests need no scene fixture: one
 * examines the synthesized clip table, the other the scrolling of a texture.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/engine/render/material.h"
#include "platform/engine/render/mesh_renderer.h"
#include "platform/engine/ui/button.h"
#include "platform/engine/ui/image.h"
#include "ui/custom_toggle.h"
#include "ui/game_sounds.h"
#include "ui/sound_player.h"
#include "ui/texture_player.h"
#include "ui_test_fixture.h"

namespace {

using engine::AudioListener;
using engine::Prefs;

class SoundTest : public UiSceneTest {
 protected:
  engine::GameObject* sfxButton = nullptr;
  engine::GameObject* vibrateButton = nullptr;

  engine::GameObject& MakeToggleButton(const char* name) {
    engine::GameObject& o = world.CreateObject(name);
    o.AddComponent<engine::Button>();
    // The order in targetImages fixes the meaning of ShownImage: 0 is the off picture and 1 the on
    // picture.
    auto& off = world.CreateObject("Off", &o.transform()).AddComponent<engine::Image>();
    auto& on = world.CreateObject("On", &o.transform()).AddComponent<engine::Image>();
    off.SetEnabled(false);
    o.AddComponent<CustomToggle>().targetImages = {&off, &on};
    return o;
  }
  // A controller with toggle buttons, created after the settings were stored.
  SFXController& MakeWithButtons() {
    sfxButton = &MakeToggleButton("SoundButton");
    vibrateButton = &MakeToggleButton("VibrateButton");
    engine::GameObject& o = world.CreateObject("Sound");
    // Settings, buttons and the background loop are handled when the controller starts, so it is
    // activated only after everything is wired.
    o.SetActive(false);
    auto& fx = o.AddComponent<engine::AudioSource>();
    auto& bg = o.AddComponent<engine::AudioSource>();
    bg.SetLoop(true);
    SFXController& sound = o.AddComponent<SFXController>();
    sound.sounds = {
        {SoundClip::bg, Flat(0.5f)}, {SoundClip::click, Flat(0.25f)}, {SoundClip::fail, Flat(0.25f)}};
    sound.sfxSource = &fx;
    sound.bgSource = &bg;
    sound.sfxOnOffBtn = sfxButton;
    sound.vibrateOnOffBtn = vibrateButton;
    o.SetActive(true);
    return sound;
  }
  // A constant level makes loudness predictable: the background at 0.5 has to show up as a peak of
  // about that height.
  static engine::AudioClipPtr Flat(float v) {
    engine::AudioClip c;
    c.sampleRate = 48000;
    c.samples.assign(48000, v);
    return engine::ShareClip(std::move(c));
  }
  int ShownImage(engine::GameObject* button) { return button->GetComponent<CustomToggle>()->currentTarget; }
  float Loudness() {
    // The position is taken before rendering, so the peak covers only the 480 new frames and
    // nothing louder from earlier.
    const std::size_t from = recorder->frames();
    recorder->Render(480);
    return recorder->Peak(from, 480);
  }
};

// Missing keys mean on. They must stay missing, because only a change or an unreadable text is
// written back.
TEST_F(SoundTest, FreshInstallStartsOnAndWritesNothing) {
  SFXController& sound = MakeWithButtons();
  EXPECT_TRUE(sound.Sounds);
  EXPECT_TRUE(sound.Haptics);
  EXPECT_FALSE(Prefs::HasKey(kSoundsKey));
  EXPECT_FALSE(Prefs::HasKey(kHapticsKey));
  EXPECT_FLOAT_EQ(AudioListener::volume(), 1.0f);
  EXPECT_EQ(ShownImage(sfxButton), 1);
  EXPECT_TRUE(sound.bgSource->isPlaying());
  EXPECT_TRUE(sound.bgSource->loop());
}

// The comparison is exact, so even "true" in lower case turns the setting off. Both keys are then
// normalised to "False".
TEST_F(SoundTest, AnyStoredTextButTrueCountsAsOffAndIsRewrittenFalse) {
  for (const char* stored : {"False", "true", "TRUE", "", "1", "garbage\x01"}) {
    SCOPED_TRACE(std::string("stored: ") + stored);
    Prefs::SetString(kSoundsKey, stored);
    Prefs::SetString(kHapticsKey, stored);
    // The listener volume is shared by all controllers, so the value left by the previous pass
    // would otherwise carry over.
    AudioListener::Reset();
    SFXController& sound = MakeWithButtons();
    EXPECT_FALSE(sound.Sounds);
    EXPECT_FALSE(sound.Haptics);
    EXPECT_FLOAT_EQ(AudioListener::volume(), 0.0f);
    EXPECT_EQ(ShownImage(sfxButton), 0);
    EXPECT_EQ(ShownImage(vibrateButton), 0);
    EXPECT_EQ(Prefs::GetString(kSoundsKey), "False");
    EXPECT_EQ(Prefs::GetString(kHapticsKey), "False");
  }
  // A number stored under the key reads as missing, so as on.
  Prefs::SetInt(kSoundsKey, 0);
  AudioListener::Reset();
  EXPECT_TRUE(MakeWithButtons().Sounds);
}

TEST_F(SoundTest, TogglesPersistAsTextsAndDriveTheMasterVolume) {
  SFXController& sound = MakeWithButtons();
  sfxButton->GetComponent<engine::Button>()->Click();
  EXPECT_FALSE(sound.Sounds);
  EXPECT_EQ(Prefs::GetString(kSoundsKey), "False");
  EXPECT_FLOAT_EQ(AudioListener::volume(), 0.0f);
  EXPECT_EQ(ShownImage(sfxButton), 0);
  EXPECT_FLOAT_EQ(Loudness(), 0.0f);
  // Effects still start while muted.
  sound.PlaySound(SoundClip::click);
  // The background and the click: muting sets the listener volume to zero and stops no voice.
  EXPECT_EQ(Voices(), 2);

  sfxButton->GetComponent<engine::Button>()->Click();
  EXPECT_EQ(Prefs::GetString(kSoundsKey), "True");
  EXPECT_FLOAT_EQ(AudioListener::volume(), 1.0f);
  EXPECT_GT(Loudness(), 0.4f);  // the background is audible again without a restart

  vibrateButton->GetComponent<engine::Button>()->Click();
  EXPECT_FALSE(sound.Haptics);
  EXPECT_EQ(Prefs::GetString(kHapticsKey), "False");
  // The vibration toggle must not touch the volume.
  EXPECT_FLOAT_EQ(AudioListener::volume(), 1.0f);
}

TEST_F(SoundTest, HapticsFollowTheOverloadsAndTheSetting) {
  SFXController& sound = MakeSound();
  struct Case {
    const char* what;
    std::function<void()> play;
    int haptics;
    HapticFeedback kind;
  };
  // A true flag without a kind gives LightImpact, a kind without a flag always vibrates, and a
  // false flag wins over any kind. The last column is compared only where a vibration is expected.
  const Case cases[] = {
      {"clip", [&] { sound.PlaySound(SoundClip::click); }, 0, HapticFeedback::None},
      {"volume", [&] { sound.PlaySound(SoundClip::click, 0.5f); }, 0, HapticFeedback::None},
      {"vibrate", [&] { sound.PlaySound(SoundClip::click, 0.7f, true); }, 1, HapticFeedback::LightImpact},
      {"no vibrate", [&] { sound.PlaySound(SoundClip::click, 0.7f, false); }, 0, HapticFeedback::None},
      {"kind", [&] { sound.PlaySound(SoundClip::fail, 0.5f, HapticFeedback::Failure); }, 1,
       HapticFeedback::Failure},
      {"vibrate and kind",
       [&] { sound.PlaySound(SoundClip::onEnemyDeath, 0.75f, true, HapticFeedback::RigidImpact); }, 1,
       HapticFeedback::RigidImpact},
      {"no vibrate and kind",
       [&] { sound.PlaySound(SoundClip::click, 0.5f, false, HapticFeedback::LightImpact); }, 0,
       HapticFeedback::None},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Voices, vibrations and log lines add up over the rows, so each row is judged by its
    // difference.
    const int voices = Voices(), before = haptics->count(), vibrates = log.Count("Vibrate!");
    c.play();
    EXPECT_EQ(Voices(), voices + 1);
    EXPECT_EQ(haptics->count() - before, c.haptics);
    EXPECT_EQ(log.Count("Vibrate!") - vibrates, c.haptics);
    if (c.haptics) {
      EXPECT_EQ(haptics->last(), c.kind);
    }
  }

  // The setting can also be switched without a button, which is why null is passed here.
  sound.ToggleSettings(nullptr, SFXController::Settings::Haptics);
  const int before = haptics->count(), vibrates = log.Count("Vibrate!");
  sound.PlaySound(SoundClip::fail, 0.5f, HapticFeedback::Failure);
  sound.PlayHaptics(HapticFeedback::HeavyImpact);
  EXPECT_EQ(haptics->count(), before);
  EXPECT_EQ(log.Count("Vibrate!"), vibrates);
  EXPECT_TRUE(log.Contains("Haptic: Failure"));  // from before the switch
}

TEST_F(SoundTest, ClipsAreFoundByNameOrByPositionAndMissingOnesAreSilent) {
  SFXController& sound = MakeSound();
  sound.sounds.erase(sound.sounds.begin() + static_cast<int>(SoundClip::gong));
  const int voices = Voices();
  sound.PlaySound(SoundClip::gong);
  EXPECT_EQ(Voices(), voices);
  EXPECT_EQ(sound.GetClip(SoundClip::gong), nullptr);
  // Integers choose a clip by its position in the list. 99 and -1 lie outside it and are ignored,
  // so these three calls add a single voice.
  sound.PlaySound(2);
  sound.PlaySound(99);
  sound.PlaySound(-1);
  EXPECT_EQ(Voices(), voices + 1);
  // A duplicate name: the first entry wins.
  sound.sounds.push_back({SoundClip::hit, Flat(0.1f)});
  EXPECT_EQ(sound.GetClip(SoundClip::hit), sound.sounds[static_cast<int>(SoundClip::hit)].soundClip);

  sound.StopCurrentSound();
  EXPECT_EQ(Voices(), 1);  // only the background
  sound.ChangeBGVolume(0.25f);
  EXPECT_FLOAT_EQ(sound.bgSource->volume(), 0.25f);
}

TEST_F(SoundTest, SoundPlayerPlaysThroughTheGameManager) {
  SFXController& sound = MakeSound();
  // The player is never handed a controller. It gets there through the manager, so this call is
  // needed although its result is not used.
  MakeGameManager(&sound);
  SoundPlayer& player = world.CreateObject("Gong").AddComponent<SoundPlayer>();
  player._clip = SoundClip::gong;
  const int voices = Voices();
  player.Play();
  EXPECT_EQ(Voices(), voices + 1);
}

TEST(GameSoundsTest, EveryClipIsSynthesizedAudibleAndRepeatable) {
  const auto table = game_sounds::BuildSoundTable(22050);
  ASSERT_EQ(table.size(), static_cast<std::size_t>(kSoundClipCount));
  for (int i = 0; i < kSoundClipCount; ++i) {
    const auto& info = table[i];
    SCOPED_TRACE(SoundClipName(info.soundName));
    // Position and enum value must agree, so that choosing a clip by number or by name gives the
    // same sound.
    EXPECT_EQ(static_cast<int>(info.soundName), i);
    ASSERT_TRUE(info.soundClip && info.soundClip->valid());
    float peak = 0;
    for (float s : info.soundClip->samples) {
      // This has to come before the peak: std::max keeps the old value when compared with a NaN,
      // so a broken sample would go unnoticed.
      ASSERT_TRUE(std::isfinite(s));
      peak = std::max(peak, std::fabs(s));
    }
    EXPECT_GT(peak, 0.3f);
    EXPECT_LE(peak, 1.0f);
    // Effects stay under 3 s; the background is exempt because it runs for kBackgroundSeconds.
    if (info.soundName != SoundClip::bg) {
      EXPECT_LT(info.soundClip->length(), 3.0f);
    }
  }
  // The loop is exactly four bars and ends where it starts, so it repeats without a click.
  const engine::AudioClip& bg = *table[0].soundClip;
  EXPECT_EQ(bg.frames(), static_cast<std::size_t>(game_sounds::kBackgroundSeconds * 22050));
  EXPECT_LT(std::fabs(bg.samples.front()), 0.05f);
  EXPECT_LT(std::fabs(bg.samples.back()), 0.05f);
  // Synthesizing the same clip twice gives identical samples, so nothing random may enter it
  // unseeded. Index 6 is the position of hit.
  EXPECT_EQ(game_sounds::Synthesize(SoundClip::hit, 22050).samples, table[6].soundClip->samples);
}

}  // namespace

namespace {

// Both renderers start with the same material, yet only the one with the player may move. Two
// seconds at 0.5 per second give an offset of 1.0, which is not wrapped back to 0.
TEST(TexturePlayerTest, ScrollsItsRenderersOwnMaterial) {
  engine::World world;
  auto shared = std::make_shared<engine::Material>();
  engine::GameObject& ground = world.CreateObject("Ground");
  auto& renderer = ground.AddComponent<engine::MeshRenderer>(engine::PrimitiveType::Plane, shared);
  engine::GameObject& other = world.CreateObject("Other");
  auto& neighbour = other.AddComponent<engine::MeshRenderer>(engine::PrimitiveType::Plane, shared);
  TexturePlayer& player = ground.AddComponent<TexturePlayer>();
  player.Speed = {0, 0.5f};
  world.StepSeconds(2.0f, 0.1f);
  EXPECT_NEAR(renderer.material().mainTextureOffset().y, 1.0f, 1e-4f);
  EXPECT_EQ(neighbour.sharedMaterial->mainTextureOffset(),
            engine::Vec2(0, 0));  // the shared one is untouched
  player.Speed = {0, 0};
  world.StepSeconds(1.0f, 0.1f);
  // A speed of zero holds the offset where it is and does not reset it.
  EXPECT_NEAR(renderer.material().mainTextureOffset().y, 1.0f, 1e-4f);
}

}  // namespace
