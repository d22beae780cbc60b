#include "app/game_app.h"

#include <chrono>
#include <cstdio>
#include <csignal>
#include <cstdlib>
#include <memory>
#include <optional>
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

#ifdef __EMSCRIPTEN__
#include <emscripten/emscripten.h>
#endif

#ifndef WEBFLING_ASSET_DIR
#define WEBFLING_ASSET_DIR "assets"
#endif

namespace app {
namespace {

constexpr float kFixedFrame = 1.0f / 60.0f;

// The page's console carries every log line too: its own line lets a test tell the bot's report apart.
#ifdef __EMSCRIPTEN__
constexpr const char* kAutoplayLinePrefix = "browser ";
#else
constexpr const char* kAutoplayLinePrefix = "";
#endif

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

namespace {

// One run of the game, from its window to its last frame. Held on the heap and stepped one frame at a
// time, so that a host that owns the loop (the browser calls back once per display frame) can drive it
// as well as the plain loop of RunGame. Members are torn down in the order the run needs: the world
// (and with it the renderer's GL objects) before the window, the store last.
class GameRun {
 public:
  GameRun(const Options& options, std::filesystem::path dataDir, std::function<void(engine::World&)> atEnd)
      : options_(options), dataDir_(std::move(dataDir)), atEnd_(std::move(atEnd)) {}
  ~GameRun() { TearDown(); }
  GameRun(const GameRun&) = delete;
  GameRun& operator=(const GameRun&) = delete;

  // The exit code when the run cannot start; nothing when frames may follow.
  std::optional<int> Start();
  // One frame; false once the run is over (its limit, its screenshot, its levels, or the window closed).
  bool Frame();
  // Prints what the run reports, saves, and gives the exit code.
  int Finish();
  bool steppedFast() const { return fixedStep_; }

 private:
  void TearDown();

  Options options_;
  std::filesystem::path dataDir_;
  std::function<void(engine::World&)> atEnd_;
  std::shared_ptr<engine::FileSink> logFile_;
  engine::LogSinkId logFileId_{};
  bool started_ = false;
  std::unique_ptr<engine::SettingsStore> store_;
  // The window outlives the world: the renderer's GL objects live in its context.
  std::unique_ptr<engine::Window> window_;
  bool wantPixels_ = false;
  bool windowOpen_ = false;
  int exitCode_ = kExitOk;
  std::unique_ptr<engine::World> world_;
  engine::Renderer* renderer_ = nullptr;
  std::unique_ptr<engine::SdlInput> sdlInput_;
  std::shared_ptr<const engine::InputRecording> replay_;
  std::shared_ptr<engine::InputRecordWriter> recorder_;
  bool fixedStep_ = false;
  std::unique_ptr<ServicesHost> services_;
  std::unique_ptr<GameSession> session_;
  std::optional<long long> frameLimit_;
  float shotAt_ = 1.0f;
  long long frame_ = 0;
  std::chrono::steady_clock::time_point last_, runStart_;
};

}  // namespace

std::optional<int> GameRun::Start() {
  const Options& options = options_;
  engine::Resources::SetRoot(AssetDir());
  if (std::vector<std::string> problems = CheckServiceOptions(options); !problems.empty()) {
    for (const std::string& p : problems) std::fprintf(stderr, "webfling: %s\n", p.c_str());
    std::fputs(("\n" + UsageText()).c_str(), stderr);
    return kExitUsage;
  }
  started_ = true;
  logFile_ = std::make_shared<engine::FileSink>((dataDir_ / "webfling.log").string());
  logFileId_ = engine::Log::AddSink(logFile_);

  store_ = std::make_unique<engine::SettingsStore>();
  store_->Open((dataDir_ / "settings.db").string());
  engine::Prefs::Use(store_.get());

  window_ = std::make_unique<engine::Window>();
  wantPixels_ = !options.screenshot.empty();
  if (!options.headless || wantPixels_) {
    engine::WindowOptions wo;
    wo.headless = options.headless;
    windowOpen_ = window_->Open(wo);
    if (!windowOpen_ && !options.headless) engine::Log::Warning("no window could be opened; running without one");
  }

  world_ = std::make_unique<engine::World>();
  engine::World& world = *world_;
  AddEngineSystems(world, options.headless);
  world.AddSystem<InterfaceToRenderer>();
  engine::RendererOptions ro;
  ro.surface = windowOpen_ ? window_.get() : nullptr;
  ro.forceNull = options.headless && !wantPixels_;
  renderer_ = &world.AddSystem<engine::Renderer>(ro);
  engine::InputSystem& input = *world.GetSystem<engine::InputSystem>();
  sdlInput_ = std::make_unique<engine::SdlInput>(input);

  if (!options.replay.empty()) {
    std::string why;
    auto recording = engine::InputRecording::Load(options.replay, &why);
    if (!recording) {
      engine::Log::Error("cannot replay '" + options.replay.string() + "': " + why);
      return kExitFailure;
    }
    replay_ = std::make_shared<const engine::InputRecording>(std::move(*recording));
    input.StartReplay(replay_);
  }
  if (!options.record.empty()) {
    recorder_ = std::make_shared<engine::InputRecordWriter>(options.record);
    if (!recorder_->ok()) {
      engine::Log::Error("cannot record to '" + options.record.string() + "': " + recorder_->error());
      return kExitFailure;
    }
    input.StartRecording([recorder = recorder_](const engine::InputFrame& f) { recorder->Write(f); });
  }

  // Stepped at a fixed frame time, the simulated services keep to the frames too (see SimClock).
  fixedStep_ = options.headless || !options.replay.empty() || !options.record.empty();
  // Without threads of their own the simulators can only answer on frame time, which then follows the
  // frames as they are shown.
  sdk::SimClock::UseFrameTime(fixedStep_ || !sdk::SimClock::threads());
  if (fixedStep_) engine::FixRandomSeeds(1);  // and the game's own draws come out the same
  services_ = StartServices(world, options, dataDir_);
  AdOverlayView::Create(world, services_->sims.env.overlay);

  session_ = std::make_unique<GameSession>(world, options);
  if (options.autoplay) {
    engine::GameObject& botObject = world.CreateObject("Autoplay");
    world.DontDestroyOnLoad(botObject);
    Autoplay& bot = botObject.AddComponent<Autoplay>(AutoplayConfig{.seed = 7});
    bot.adOverlay = services_->sims.env.overlay;
    bot.onLevelFinished = [session = session_.get()](bool won) { session->LevelFinished(won); };
  }
  RegisterScenes(world, *session_, *services_);
  world.LoadScene(options.scene);

  std::signal(SIGINT, OnQuitSignal);
  std::signal(SIGTERM, OnQuitSignal);

  if (options.frames) frameLimit_ = *options.frames;
  if (options.seconds) frameLimit_ = static_cast<long long>(*options.seconds / kFixedFrame + 0.5f);
  // A replay without a limit of its own ends with its recording.
  if (replay_ && !frameLimit_) frameLimit_ = replay_->frameCount();
  shotAt_ = options.screenshotAt.value_or(1.0f);

  last_ = std::chrono::steady_clock::now();
  runStart_ = last_;
  return std::nullopt;
}

bool GameRun::Frame() {
  if (gQuit || (frameLimit_ && frame_ >= *frameLimit_)) return false;
  engine::World& world = *world_;
  if (windowOpen_) {
    bool keepGoing = window_->PumpEvents([&](const SDL_Event& e) {
      sdlInput_->Handle(e, engine::SdlWindowSize{window_->width(), window_->height(), engine::Screen::width(),
                                                 engine::Screen::height()});
    });
    if (!keepGoing) return false;
    sdlInput_->ApplyCursorState();
  }
  float dt = replay_ ? replay_->FrameTime(frame_, kFixedFrame) : kFixedFrame;
  if (!fixedStep_) {
    auto now = std::chrono::steady_clock::now();
    dt = std::min(0.1f, std::chrono::duration<float>(now - last_).count());
    last_ = now;
  }
  ++frame_;
  sdk::SimClock::Advance(dt);
  world.Step(dt);
  if (wantPixels_ && world.time().unscaledTime() + 1e-6 >= shotAt_) {
    world.Step(dt);  // the frame shown last is the one read back
    if (!renderer_->SaveScreenshotPng(options_.screenshot.string())) {
      engine::Log::Error("screenshot: could not write '" + options_.screenshot.string() + "'");
      exitCode_ = kExitFailure;
    } else {
      engine::Log::Info("screenshot written to " + options_.screenshot.string());
    }
    return false;
  }
  session_->Tick();
  if (session_->finished()) return false;
  if (windowOpen_ && !options_.headless) window_->LimitFrameRate(60);
  return true;
}

int GameRun::Finish() {
  const int exitCode = exitCode_ == kExitOk ? session_->exitCode() : exitCode_;
  if (options_.autoplay) {
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - runStart_).count();
    const long long frames = world_->time().frameCount();
    // Printed whatever the log switch says: scripts and players read this line.
    std::printf("%sautoplay: levels won %d, lost %d, frames %lld, sim_fps %.0f\n", kAutoplayLinePrefix,
                session_->levelsWon(), session_->levelsLost(), frames,
                seconds > 0 ? static_cast<double>(frames) / seconds : 0.0);
    std::fflush(stdout);
  }
  if (atEnd_) atEnd_(*world_);
  store_->Save();
  TearDown();
  return exitCode;
}

void GameRun::TearDown() {
  if (!started_) return;
  started_ = false;
  session_.reset();
  services_.reset();
  recorder_.reset();
  replay_.reset();
  sdlInput_.reset();
  world_.reset();
  sdk::SimClock::UseFrameTime(false);
  engine::UnfixRandomSeeds();
  engine::Prefs::Use(nullptr);
  engine::Log::RemoveSink(logFileId_);
  window_.reset();
  store_.reset();
  logFile_.reset();
}

#ifdef __EMSCRIPTEN__
namespace {

// The browser owns the loop: each display frame calls back once, and the run is never returned from.
// A run stepped at a fixed frame time (the bot's headless levels) is not held to the display's rate:
// it steps as many frames as fit in a part of the display frame, so the page keeps answering.
void BrowserFrame(void* arg) {
  auto* run = static_cast<GameRun*>(arg);
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(12);
  bool more = run->Frame();
  while (more && run->steppedFast() && std::chrono::steady_clock::now() < until) more = run->Frame();
  if (more) return;
  emscripten_cancel_main_loop();
  const int code = run->Finish();
  delete run;
  engine::Log::Info("the run has ended with code " + std::to_string(code));
  EM_ASM({ if (Module.onRunEnded) Module.onRunEnded($0); }, code);
}

}  // namespace
#endif

int RunGame(const Options& options, const std::filesystem::path& dataDir,
            const std::function<void(engine::World&)>& atEnd) {
  auto run = std::make_unique<GameRun>(options, dataDir, atEnd);
  if (std::optional<int> code = run->Start()) return *code;
#ifdef __EMSCRIPTEN__
  emscripten_set_main_loop_arg(BrowserFrame, run.release(), 0, true);
  return kExitOk;  // not reached: the browser's loop took over
#else
  while (run->Frame()) {
  }
  return run->Finish();
#endif
}

}  // namespace app
