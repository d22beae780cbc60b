/*
 * Builds the whole interface in one pass: a shared Builder makes the objects, while one GameUi
 * collects references that later builders and the caller read. The order of the calls is therefore
 * part of the contract, as the complete panel needs both the shop and the coin counter to exist
 * already. BuildSoundController can take its toggles from the finished GameUi. ConnectGameManager
 * comes last and ties the interface and the game manager to each other in both directions.
 */
#include "ui/ui_builder.h"

// BuildGameUi makes the canvas and the panel roots and hands each panel to its own builder:
//   ui_builder_main_menu.cpp  ui_builder_gameplay.cpp  ui_builder_complete.cpp  ui_builder_fail.cpp
//   ui_builder_settings.cpp   ui_builder_shop.cpp      ui_builder_quit_question.cpp
//   ui_builder_overlays.cpp   (the counters, the headshot badge, the tutorial focus marker)
// Their shared helpers are in detail/ui_builder_detail.h.

#include "game/game_manager.h"
#include "platform/engine/audio/audio_source.h"
#include "platform/engine/core/world.h"
#include "platform/engine/ui/canvas.h"
#include "player/focus_panel.h"
#include "ui/detail/ui_builder_detail.h"
#include "ui/fail_panel.h"
#include "ui/game_sounds.h"
#include "ui/sfx_controller.h"
#include "ui/shop.h"
#include "ui/ui_manager.h"
#include "ui/ui_x_reward_panel.h"

using engine::GameObject;
using engine::Transform;
using ui_builder_detail::BuildComplete;
using ui_builder_detail::Builder;
using ui_builder_detail::BuildFail;
using ui_builder_detail::BuildGameplay;
using ui_builder_detail::BuildMainMenu;
using ui_builder_detail::BuildOverlays;
using ui_builder_detail::BuildQuitQuestion;
using ui_builder_detail::BuildSettings;
using ui_builder_detail::BuildShop;
using ui_builder_detail::BuildTopBar;
using ui_builder_detail::Fill;

// Reads the instance afresh on every call, so button callbacks need not store a manager that may
// have been replaced since. The result is null while there is none, which is why callers test it
// before use.
GameManager* ui_builder_detail::Live() {
  return GameManager::instance.get();
}

GameUi BuildGameUi(engine::World& world, const UiConfig& config) {
  Builder b(world, config);
  GameUi ui;
  for (const SkinLook& skin : config.skins) ui.skinSprites.push_back(ui_art::SkinPortrait(skin, 240, 280));
  // At least one portrait must exist, because BuildFail takes front() of this list without a test.
  if (ui.skinSprites.empty())
    ui.skinSprites.push_back(ui_art::SkinPortrait(UiConfig{}.skins.front(), 240, 280));

  GameObject& root = world.CreateObject("GameUI");
  engine::Canvas& canvas = root.AddComponent<engine::Canvas>();
  canvas.referenceResolution = config.referenceResolution;
  canvas.matchWidthOrHeight = config.matchWidthOrHeight;
  canvas.sortOrder = 10;
  UIManager& manager = root.AddComponent<UIManager>();
  ui.root = &root;
  ui.uiManager = &manager;

  // The hit flash lies under the panels: it tints play, and the end-of-level panels cover it.
  GameObject& hit = b.Node(&root.transform(), "HitPanel", Fill());
  // The flash starts with alpha 0 as well as inactive, so activating it alone shows nothing until
  // its alpha is raised.
  b.Img(hit, ui_art::Vignette(270, 480, config.hitFlash), {1, 1, 1, 0});
  hit.SetActive(false);
  manager.hitPanel = &hit;

  GameObject& panels = b.Node(&root.transform(), "Panels", Fill());
  GameObject& mainMenu = b.PanelRoot(&panels.transform(), "MainMenu");
  GameObject& gameplay = b.PanelRoot(&panels.transform(), "Gameplay");
  GameObject& complete = b.PanelRoot(&panels.transform(), "Complete");
  GameObject& fail = b.PanelRoot(&panels.transform(), "Fail");
  GameObject& settings = b.PanelRoot(&panels.transform(), "Settings");
  GameObject& shop = b.PanelRoot(&panels.transform(), "Shop");

  Transform* coinTarget = nullptr;
  BuildMainMenu(b, mainMenu, ui);
  BuildGameplay(b, gameplay, ui, manager);
  BuildShop(b, shop, ui);  // before the complete panel, which unlocks skins through the shop
  BuildSettings(b, settings, ui);
  ui.settingsPanel = &settings;
  BuildFail(b, fail, ui);
  BuildOverlays(b, root, gameplay, ui, manager);
  // Sets coinTarget through its reference parameter, so it has to run before BuildComplete, which
  // would otherwise get null and leave the flying coins without a destination.
  BuildTopBar(b, root, ui, manager, coinTarget);
  BuildComplete(b, complete, ui, coinTarget);
  BuildQuitQuestion(b, root, ui);

  manager.gamePanels = {{Panel::MainMenu, &mainMenu}, {Panel::Gameplay, &gameplay},
                        {Panel::Complete, &complete}, {Panel::Fail, &fail},
                        {Panel::Settings, &settings}, {Panel::Shop, &shop}};
  manager.currentPanel = {};
  return ui;
}

engine::Ref<SFXController> BuildSoundController(engine::World& world, const UiConfig& config,
                                                const GameUi* ui) {
  GameObject& o = world.CreateObject("SoundManager");
  // Kept inactive while it is wired, so that SFXController is enabled only by the SetActive(true)
  // below, with its table, sources and toggles in place.
  o.SetActive(false);
  engine::AudioSource& effects = o.AddComponent<engine::AudioSource>();
  effects.SetVolume(config.effectsVolume);
  // Music has a source of its own because looping and volume are set per source.
  engine::AudioSource& music = o.AddComponent<engine::AudioSource>();
  music.SetLoop(true);
  music.SetVolume(config.backgroundVolume);
  SFXController& sound = o.AddComponent<SFXController>();
  sound.sounds = game_sounds::BuildSoundTable();
  sound.sfxSource = &effects;
  sound.bgSource = &music;
  if (ui) {
    sound.sfxOnOffBtn = ui->sfxToggle;
    sound.vibrateOnOffBtn = ui->vibrateToggle;
  }
  o.SetActive(true);
  return &sound;
}

void ConnectGameManager(GameManager& gameManager, const GameUi& ui, SFXController* sound) {
  gameManager.uiManager = ui.uiManager;
  gameManager.shopManager = ui.shop;
  // A null sound keeps the manager's present controller, whereas the other fields are overwritten
  // even when the reference in ui is empty.
  if (sound) gameManager.soundManager = sound;
  gameManager.powerUp = ui.powerUpButton;
  gameManager._startButton = ui.startButton;
  gameManager.victoryImg = ui.victoryImage;
  gameManager.focusPanel = ui.focusPanel;
  // The way back: these three panels call into the manager, and each is skipped if it was not
  // built.
  if (ui.shop) ui.shop->gameManager = &gameManager;
  if (ui.failPanel) ui.failPanel->gameManager = &gameManager;
  if (ui.rewardPanel) ui.rewardPanel->gameManager = &gameManager;
}
