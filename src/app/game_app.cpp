#include "app/game_app.h"

#include <chrono>
#include <cstdio>
#include <csignal>
#include <cstdlib>
#include <memory>
#include <string>

#include "app/ad_overlay_view.h"
#include "app/autoplay.h"
#include "app/scenes.h"
#include "app/services_host.h"
#include "platform/engine/anim/animation_system.h"
#include "platform/engine/audio/audio_system.h"
#include "platform/engine/core/random_seed.h"
#include "platform/engine/core/resources.h"
#include "platform/engine/core/world.h"
#include "platform/engine/input/game_actions.h"
#include "platform/engine/input/input.h"
#include "platform/engine/input/input_recording.h"
#include "platform/engine/input/input_system.h"
#include "platform/engine/log/log.h"
#include "platform/engine/physics/physics_world.h"
#include "platform/engine/render/renderer.h"
#include "platform/engine/render/screen.h"
#include "platform/engine/sdl/sdl_audio.h"
#include "platform/engine/sdl/sdl_input.h"
#include "platform/engine/sdl/window.h"
#include "platform/engine/store/prefs.h"
#include "platform/engine/store/settings_store.h"
#include "platform/engine/store/store_system.h"
#include "platform/engine/tween/tween_system.h"
#include "platform/engine/ui/ui_input_bridge.h"
#include "platform/engine/ui/ui_system.h"
#include "platform/sdk/sim_worker.h"

#ifndef WEBFLING_ASSET_DIR
#define WEBFLING_ASSET_DIR "assets"
#endif

namespace app {
namespace {

constexpr float kFixedFrame = 1.0f / 60.0f;

volatile std::sig_atomic_t gQuit = 0;
void OnQuitSignal(int) { gQuit = 1; }

// Hands the interface's quads to the renderer once per frame, at the screen's current size.
class InterfaceToRenderer final : public engine::System {
 public:
  void OnRender(engine::World& world) override {
    auto* ui = world.GetSystem<engine::UiSystem>();
    auto* renderer = world.GetSystem<engine::Renderer>();
    if (!ui || !renderer) return;
    int w = engine::Screen::width(), h = engine::Screen::height();
    ui->SetScreenSize(w, h);
    const engine::DrawList2D& list = ui->FrameList(w, h);
    engine::DrawList2D& out = renderer->uiDrawList();
    out.Reserve(list.quads().size());
    for (const engine::Quad2D& q : list.quads()) out.Add(q);
  }
};

}  // namespace

std::filesystem::path AssetDir() {
  if (const char* env = std::getenv("WEBFLING_ASSETS"); env && *env) return env;
  return WEBFLING_ASSET_DIR;
}

void AddEngineSystems(engine::World& world, bool headless) {
  engine::InputSystem& input = world.AddSystem<engine::InputSystem>();
  engine::AddGameActions(input);
  world.AddSystem<engine::PhysicsWorld>();
  world.AddSystem<engine::TweenSystem>();
  world.AddSystem<engine::AnimationSystem>();
  world.AddSystem<engine::UiSystem>(world);
  world.AddSystem<engine::UiInputBridge>();
  std::unique_ptr<engine::AudioBackend> audio;
  if (!headless) audio = std::make_unique<engine::SdlAudioBackend>();
  world.AddSystem<engine::AudioSystem>(std::move(audio));
  world.AddSystem<engine::StoreSystem>();
}

int RunGame(const Options& options, const std::filesystem::path& dataDir,
            const std::function<void(engine::World&)>& atEnd) {
  engine::Resources::SetRoot(AssetDir());
  if (std::vector<std::string> problems = CheckServiceOptions(options); !problems.empty()) {
    for (const std::string& p : problems) std::fprintf(stderr, "webfling: %s\n", p.c_str());
    std::fputs(("\n" + UsageText()).c_str(), stderr);
    return kExitUsage;
  }
  auto logFile = std::make_shared<engine::FileSink>((dataDir / "webfling.log").string());
  engine::LogSinkId logFileId = engine::Log::AddSink(logFile);

  engine::SettingsStore store;
  store.Open((dataDir / "settings.db").string());
  engine::Prefs::Use(&store);

  // The window outlives the world: the renderer's GL objects live in its context.
  engine::Window window;
  const bool wantPixels = !options.screenshot.empty();
  bool windowOpen = false;
  if (!options.headless || wantPixels) {
    engine::WindowOptions wo;
    wo.headless = options.headless;
    windowOpen = window.Open(wo);
    if (!windowOpen && !options.headless) engine::Log::Warning("no window could be opened; running without one");
  }

  int exitCode = kExitOk;
  {
    engine::World world;
    AddEngineSystems(world, options.headless);
    world.AddSystem<InterfaceToRenderer>();
    engine::RendererOptions ro;
    ro.surface = windowOpen ? &window : nullptr;
    ro.forceNull = options.headless && !wantPixels;
    engine::Renderer& renderer = world.AddSystem<engine::Renderer>(ro);
    engine::InputSystem& input = *world.GetSystem<engine::InputSystem>();
    engine::SdlInput sdlInput(input);

    std::shared_ptr<const engine::InputRecording> replay;
    if (!options.replay.empty()) {
      std::string why;
      auto recording = engine::InputRecording::Load(options.replay, &why);
      if (!recording) {
        engine::Log::Error("cannot replay '" + options.replay.string() + "': " + why);
        return kExitFailure;
      }
      replay = std::make_shared<const engine::InputRecording>(std::move(*recording));
      input.StartReplay(replay);
    }
    std::shared_ptr<engine::InputRecordWriter> recorder;
    if (!options.record.empty()) {
      recorder = std::make_shared<engine::InputRecordWriter>(options.record);
      if (!recorder->ok()) {
        engine::Log::Error("cannot record to '" + options.record.string() + "': " + recorder->error());
        return kExitFailure;
      }
      input.StartRecording([recorder](const engine::InputFrame& f) { recorder->Write(f); });
    }

    // Stepped at a fixed frame time, the simulated services keep to the frames too (see SimClock).
    const bool fixedStep = options.headless || !options.replay.empty() || !options.record.empty();
    sdk::SimClock::UseFrameTime(fixedStep);
    if (fixedStep) engine::FixRandomSeeds(1);  // and the game's own draws come out the same
    std::unique_ptr<ServicesHost> services = StartServices(world, options, dataDir);
    AdOverlayView::Create(world, services->sims.env.overlay);

    GameSession session(world, options);
    if (options.autoplay) {
      engine::GameObject& botObject = world.CreateObject("Autoplay");
      world.DontDestroyOnLoad(botObject);
      Autoplay& bot = botObject.AddComponent<Autoplay>(AutoplayConfig{.seed = 7});
      bot.adOverlay = services->sims.env.overlay;
      bot.onLevelFinished = [&session](bool won) { session.LevelFinished(won); };
    }
    RegisterScenes(world, session, *services);
    world.LoadScene(options.scene);

    std::signal(SIGINT, OnQuitSignal);
    std::signal(SIGTERM, OnQuitSignal);

    std::optional<long long> frameLimit;
    if (options.frames) frameLimit = *options.frames;
    if (options.seconds) frameLimit = static_cast<long long>(*options.seconds / kFixedFrame + 0.5f);
    // A replay without a limit of its own ends with its recording.
    if (replay && !frameLimit) frameLimit = replay->frameCount();
    const float shotAt = options.screenshotAt.value_or(1.0f);

    auto last = std::chrono::steady_clock::now();
    const auto runStart = last;
    for (long long frame = 0; !gQuit && (!frameLimit || frame < *frameLimit); ++frame) {
      if (windowOpen) {
        bool keepGoing = window.PumpEvents([&](const SDL_Event& e) {
          sdlInput.Handle(e, engine::SdlWindowSize{window.width(), window.height(), engine::Screen::width(),
                                                   engine::Screen::height()});
        });
        if (!keepGoing) break;
        sdlInput.ApplyCursorState();
      }
      float dt = replay ? replay->FrameTime(frame, kFixedFrame) : kFixedFrame;
      if (!fixedStep) {
        auto now = std::chrono::steady_clock::now();
        dt = std::min(0.1f, std::chrono::duration<float>(now - last).count());
        last = now;
      }
      sdk::SimClock::Advance(dt);
      world.Step(dt);
      if (wantPixels && world.time().unscaledTime() + 1e-6 >= shotAt) {
        world.Step(dt);  // the frame shown last is the one read back
        if (!renderer.SaveScreenshotPng(options.screenshot.string())) {
          engine::Log::Error("screenshot: could not write '" + options.screenshot.string() + "'");
          exitCode = kExitFailure;
        } else {
          engine::Log::Info("screenshot written to " + options.screenshot.string());
        }
        break;
      }
      session.Tick();
      if (session.finished()) break;
      if (windowOpen && !options.headless) window.LimitFrameRate(60);
    }
    exitCode = exitCode == kExitOk ? session.exitCode() : exitCode;
    if (options.autoplay) {
      const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - runStart).count();
      const long long frames = world.time().frameCount();
      // Printed whatever the log switch says: scripts and players read this line.
      std::printf("autoplay: levels won %d, lost %d, frames %lld, sim_fps %.0f\n", session.levelsWon(),
                  session.levelsLost(), frames, seconds > 0 ? static_cast<double>(frames) / seconds : 0.0);
      std::fflush(stdout);
    }
    if (atEnd) atEnd(world);
    store.Save();
  }
  sdk::SimClock::UseFrameTime(false);
  engine::UnfixRandomSeeds();
  engine::Prefs::Use(nullptr);
  engine::Log::RemoveSink(logFileId);
  return exitCode;
}

}  // namespace app
