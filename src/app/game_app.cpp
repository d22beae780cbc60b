#include "app/game_app.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <system_error>

#include "app/ad_overlay_view.h"
#include "app/app_lifecycle.h"
#include "app/autoplay.h"
#include "app/back_key.h"
#include "app/scenes.h"
#include "app/services_host.h"
#include "game/game_manager.h"
#include "platform/engine/anim/animation_system.h"
#include "platform/engine/audio/audio_system.h"
#include "platform/engine/core/application.h"
#include "platform/engine/core/random_seed.h"
#include "platform/engine/core/resources.h"
#include "platform/engine/core/world.h"
#include "platform/engine/input/game_actions.h"
#include "platform/engine/input/input.h"
#include "platform/engine/input/input_recording.h"
#include "platform/engine/input/input_system.h"
#include "platform/engine/log/log.h"
#include "platform/engine/physics/physics_world.h"
#include "platform/engine/render/quality.h"
#include "platform/engine/render/renderer.h"
#include "platform/engine/render/screen.h"
#include "platform/engine/render/text_raster.h"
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
#include "ui/ui_manager.h"

#ifndef WEBFLING_ASSET_DIR
#define WEBFLING_ASSET_DIR "assets"
#endif

namespace app {
namespace {

constexpr float kFixedFrame = 1.0f / 60.0f;

// The game is laid out for a portrait phone; a wider window (a tablet turned, a landscape desktop
// window) shows it in a centred portrait strip rather than stretched.
constexpr float kWidestAspect = 3.0f / 4.0f;

volatile std::sig_atomic_t gQuit = 0;
void OnQuitSignal(int) {
  gQuit = 1;
}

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

// Where the window's mouse and finger coordinates land on the screen: the part of the window that
// shows the game, mapped onto the screen's drawing resolution.
engine::SdlWindowSize InputArea(const engine::Window& window) {
  engine::SdlWindowSize size{window.width(), window.height(), engine::Screen::width(),
                             engine::Screen::height()};
  const int dw = window.drawableWidth(), dh = window.drawableHeight();
  if (dw <= 0 || dh <= 0 || size.width <= 0 || size.height <= 0) return size;
  const engine::ScreenArea area = engine::Screen::Fit(dw, dh);
  if (area.width == dw && area.height == dh) return size;
  const float sx = static_cast<float>(size.width) / static_cast<float>(dw);
  const float sy = static_cast<float>(size.height) / static_cast<float>(dh);
  size.areaX = static_cast<int>(static_cast<float>(area.x) * sx + 0.5f);
  size.areaY = static_cast<int>(static_cast<float>(dh - area.y - area.height) * sy + 0.5f);
  size.areaWidth = static_cast<int>(static_cast<float>(area.width) * sx + 0.5f);
  size.areaHeight = static_cast<int>(static_cast<float>(area.height) * sy + 0.5f);
  return size;
}

// Frames per second the loop keeps to: the game's chosen rate, else the display's.
int FrameRateCap() {
  const int chosen = engine::Quality::targetFrameRate();
  if (chosen > 0) return chosen;
  return std::max(1, static_cast<int>(engine::Screen::refreshRate() + 0.5f));
}

}  // namespace

namespace {
std::filesystem::path& ChosenAssetDir() {
  static std::filesystem::path dir;
  return dir;
}

std::filesystem::path InstalledAssetDir() {
  // An installed game (cmake --install) keeps its assets in <prefix>/share/webfling/assets beside
  // <prefix>/bin/webfling, wherever the prefix was put or moved to.
  std::error_code ec;
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec || exe.empty()) return {};
  for (const std::filesystem::path& dir :
       {exe.parent_path().parent_path() / "share" / "webfling" / "assets", exe.parent_path() / "assets"})
    if (std::filesystem::is_directory(dir / "levels", ec)) return dir;
  return {};
}
}  // namespace

void UseAssetDir(std::filesystem::path dir) {
  ChosenAssetDir() = std::move(dir);
}

std::filesystem::path AssetDir() {
  if (!ChosenAssetDir().empty()) return ChosenAssetDir();
  if (const char* env = std::getenv("WEBFLING_ASSETS"); env && *env) return env;
  // Resolved once: the answer cannot change while the game runs.
  static const std::filesystem::path resolved = [] {
    if (std::filesystem::path installed = InstalledAssetDir(); !installed.empty()) return installed;
    return std::filesystem::path(WEBFLING_ASSET_DIR);
  }();
  return resolved;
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
class GameRun final : public SteppedRun {
 public:
  GameRun(const Options& options, std::filesystem::path dataDir, std::function<void(engine::World&)> atEnd)
      : options_(options), dataDir_(std::move(dataDir)), atEnd_(std::move(atEnd)) {}
  ~GameRun() override { TearDown(); }
  GameRun(const GameRun&) = delete;
  GameRun& operator=(const GameRun&) = delete;

  // The exit code when the run cannot start; nothing when frames may follow.
  std::optional<int> Start();
  bool Frame() override;
  int Finish() override;
  bool fixedStep() const override { return fixedStep_; }

 private:
  // Start, in order: the log file and the settings store; the window; the world with its engine
  // systems; the recording or replay; the services and the platform stand-ins; the session and its
  // scenes; the run's limits.
  void OpenLogAndStore();
  void OpenWindow();
  void BuildWorld();
  std::optional<int> StartRecordOrReplay();
  void StartServicesAndPlatform();
  void StartSession();
  void SetLimits();
  // Frame, in order: the window's events; the replay handed over to the bot; the frame time; the
  // screenshot; the frame-rate cap.
  bool PumpWindow();
  void HandReplayToBot();
  float NextFrameTime();
  void TakeScreenshot(float dt);
  void CapFrameRate();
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
  std::unique_ptr<AppLifecycle> lifecycle_;
  std::unique_ptr<BackKey> backKey_;
  engine::ListenerId resizeListener_ = 0;
  int drawnWidth_ = 0, drawnHeight_ = 0;
  int frameCap_ = 0;
  std::optional<long long> frameLimit_;
  bool autoplay_ = false;
  float shotAt_ = 1.0f;
  long long frame_ = 0;
  std::chrono::steady_clock::time_point last_, runStart_;
};

}  // namespace

std::optional<int> GameRun::Start() {
  engine::Resources::SetRoot(AssetDir());
  // Every build draws its text with the fonts shipped in the assets (copied there at build time).
  engine::TextRaster::SetFontFiles("fonts/DejaVuSans.ttf", "fonts/DejaVuSans-Bold.ttf");
  if (std::vector<std::string> problems = CheckServiceOptions(options_); !problems.empty()) {
    for (const std::string& p : problems) std::fprintf(stderr, "webfling: %s\n", p.c_str());
    std::fputs(("\n" + UsageText()).c_str(), stderr);
    return kExitUsage;
  }
  started_ = true;
  OpenLogAndStore();
  OpenWindow();
  BuildWorld();
  if (std::optional<int> failed = StartRecordOrReplay()) return failed;
  StartServicesAndPlatform();
  StartSession();

  std::signal(SIGINT, OnQuitSignal);
  std::signal(SIGTERM, OnQuitSignal);

  SetLimits();
  last_ = std::chrono::steady_clock::now();
  runStart_ = last_;
  return std::nullopt;
}

void GameRun::OpenLogAndStore() {
  logFile_ = std::make_shared<engine::FileSink>((dataDir_ / "webfling.log").string());
  logFileId_ = engine::Log::AddSink(logFile_);

  store_ = std::make_unique<engine::SettingsStore>();
  store_->Open((dataDir_ / "settings.db").string());
  engine::Prefs::Use(store_.get());
}

void GameRun::OpenWindow() {
  const Options& options = options_;
  engine::Application::Reset();
  engine::Screen::SetMaxAspect(kWidestAspect);
  window_ = std::make_unique<engine::Window>();
  wantPixels_ = !options.screenshot.empty();
  if (!options.headless || wantPixels_) {
    engine::WindowOptions wo;
    wo.headless = options.headless;
    wo.width = options.windowWidth;
    wo.height = options.windowHeight;
    windowOpen_ = window_->Open(wo);
    if (!windowOpen_ && !options.headless)
      engine::Log::Warning("no window could be opened; running without one");
  }
}

void GameRun::BuildWorld() {
  world_ = std::make_unique<engine::World>();
  engine::World& world = *world_;
  AddEngineSystems(world, options_.headless);
  world.AddSystem<InterfaceToRenderer>();
  engine::RendererOptions ro;
  ro.surface = windowOpen_ ? window_.get() : nullptr;
  ro.forceNull = options_.headless && !wantPixels_;
  renderer_ = &world.AddSystem<engine::Renderer>(ro);
  sdlInput_ = std::make_unique<engine::SdlInput>(*world.GetSystem<engine::InputSystem>());
}

std::optional<int> GameRun::StartRecordOrReplay() {
  const Options& options = options_;
  engine::InputSystem& input = *world_->GetSystem<engine::InputSystem>();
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
  return std::nullopt;
}

void GameRun::StartServicesAndPlatform() {
  const Options& options = options_;
  engine::World& world = *world_;
  // Stepped at a fixed frame time, the simulated services keep to the frames too (see SimClock).
  fixedStep_ = options.headless || !options.replay.empty() || !options.record.empty();
  // Without threads of their own the simulators can only answer on frame time, which then follows the
  // frames as they are shown.
  sdk::SimClock::UseFrameTime(fixedStep_ || !sdk::SimClock::threads());
  if (fixedStep_) engine::FixRandomSeeds(1);  // and the game's own draws come out the same
  services_ = StartServices(world, options, dataDir_);
  AdOverlayView::Create(world, services_->sims.env.overlay);
  lifecycle_ = std::make_unique<AppLifecycle>(
      world,
      [mediation = services_->sims.mediation](bool away) {
        if (mediation) mediation->SimulateApplicationState(away);
      },
      [overlay = services_->sims.env.overlay] { return overlay && overlay->FullScreen().has_value(); });
  backKey_ =
      std::make_unique<BackKey>(world, *world.GetSystem<engine::InputSystem>(), services_->sims.env.overlay);
  // A replayed resize resizes what we draw into; a live one already has.
  resizeListener_ = engine::Application::surfaceResized().Add([this](int w, int h) {
    if (!replay_) return;
    if (windowOpen_)
      window_->SetDrawableSize(w, h);
    else
      engine::Screen::SetSurfaceSize(w, h);
  });
  if (windowOpen_) drawnWidth_ = window_->drawableWidth(), drawnHeight_ = window_->drawableHeight();
}

void GameRun::StartSession() {
  const Options& options = options_;
  engine::World& world = *world_;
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
}

void GameRun::SetLimits() {
  const Options& options = options_;
  autoplay_ = options.autoplay;
  if (options.frames) frameLimit_ = *options.frames;
  if (options.seconds) frameLimit_ = static_cast<long long>(*options.seconds / kFixedFrame + 0.5f);
  // A replay without a limit of its own ends with its recording; with the bot, the bot plays on from
  // where the recording leaves the game.
  if (replay_ && !frameLimit_ && !options.autoplay) frameLimit_ = replay_->frameCount();
  shotAt_ = options.screenshotAt.value_or(1.0f);
}

bool GameRun::Frame() {
  if (gQuit || engine::Application::quitRequested() || (frameLimit_ && frame_ >= *frameLimit_)) return false;
  engine::World& world = *world_;
  if (windowOpen_ && !PumpWindow()) return false;
  HandReplayToBot();
  const float dt = NextFrameTime();
  ++frame_;
  sdk::SimClock::Advance(dt);
  world.Step(dt);
  if (wantPixels_ && world.time().unscaledTime() + 1e-6 >= shotAt_) {
    TakeScreenshot(dt);
    return false;
  }
  session_->Tick();
  if (session_->finished()) return false;
  if (windowOpen_ && !options_.headless) CapFrameRate();
  return true;
}

bool GameRun::PumpWindow() {
  const engine::SdlWindowSize inputArea = InputArea(*window_);
  bool keepGoing = window_->PumpEvents([&](const SDL_Event& e) { sdlInput_->Handle(e, inputArea); });
  if (!keepGoing) return false;
  sdlInput_->ApplyCursorState();
  if (window_->drawableWidth() != drawnWidth_ || window_->drawableHeight() != drawnHeight_) {
    drawnWidth_ = window_->drawableWidth();
    drawnHeight_ = window_->drawableHeight();
    world_->GetSystem<engine::InputSystem>()->InjectResize(drawnWidth_, drawnHeight_);  // for a recording
  }
  return true;
}

void GameRun::HandReplayToBot() {
  if (!replay_ || !autoplay_) return;
  engine::InputSystem* input = world_->GetSystem<engine::InputSystem>();
  if (input && input->replayFinished()) {
    // Until here the recording was the only input, and the bot's own touches were dropped.
    input->StopReplay();
    replay_.reset();
  }
}

float GameRun::NextFrameTime() {
  float dt = replay_ ? replay_->FrameTime(frame_, kFixedFrame) : kFixedFrame;
  if (!fixedStep_) {
    auto now = std::chrono::steady_clock::now();
    dt = std::min(0.1f, std::chrono::duration<float>(now - last_).count());
    last_ = now;
  }
  return dt;
}

void GameRun::TakeScreenshot(float dt) {
  world_->Step(dt);  // the frame shown last is the one read back
  if (!renderer_->SaveScreenshotPng(options_.screenshot.string())) {
    engine::Log::Error("screenshot: could not write '" + options_.screenshot.string() + "'");
    exitCode_ = kExitFailure;
  } else {
    engine::Log::Info("screenshot written to " + options_.screenshot.string());
  }
}

void GameRun::CapFrameRate() {
  const int cap = FrameRateCap();
  if (cap != frameCap_) engine::Log::Info("frame rate: at most " + std::to_string(cap) + " per second");
  frameCap_ = cap;
  window_->LimitFrameRate(cap);
}

int GameRun::Finish() {
  const int exitCode = exitCode_ == kExitOk ? session_->exitCode() : exitCode_;
  if (options_.autoplay) {
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - runStart_).count();
    const long long frames = world_->time().frameCount();
    // Printed whatever the log switch says: scripts and players read this line.
    std::printf("%sautoplay: levels won %d, lost %d, frames %lld, sim_fps %.0f\n",
                options_.reportPrefix.c_str(), session_->levelsWon(), session_->levelsLost(), frames,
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
  engine::Application::surfaceResized().Remove(resizeListener_);
  lifecycle_.reset();
  backKey_.reset();
  session_.reset();
  services_.reset();
  recorder_.reset();
  replay_.reset();
  sdlInput_.reset();
  world_.reset();
  sdk::SimClock::UseFrameTime(false);
  engine::UnfixRandomSeeds();
  engine::Application::Reset();
  engine::Screen::SetMaxAspect(0);
  engine::Prefs::Use(nullptr);
  engine::Log::RemoveSink(logFileId_);
  window_.reset();
  store_.reset();
  logFile_.reset();
}

int StoredLevel() {
  return engine::Prefs::GetInt(kCurrentLevelKey);
}

const char* ShownPanel() {
  GameManager* gm = GameManager::instance.get();
  UIManager* ui = gm ? gm->uiManager.get() : nullptr;
  return ui ? PanelName(ui->currentPanel.panel) : "";
}

std::unique_ptr<SteppedRun> StartGame(const Options& options, const std::filesystem::path& dataDir,
                                      int& exitCode, std::function<void(engine::World&)> atEnd) {
  auto run = std::make_unique<GameRun>(options, dataDir, std::move(atEnd));
  if (std::optional<int> code = run->Start()) {
    exitCode = *code;
    return nullptr;
  }
  exitCode = kExitOk;
  return run;
}

int RunGame(const Options& options, const std::filesystem::path& dataDir,
            const std::function<void(engine::World&)>& atEnd) {
  int exitCode = kExitOk;
  std::unique_ptr<SteppedRun> run = StartGame(options, dataDir, exitCode, atEnd);
  if (!run) return exitCode;
  while (run->Frame()) {
  }
  return run->Finish();
}

}  // namespace app
