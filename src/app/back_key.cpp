#include "app/back_key.h"

#include <string>

#include "game/game_manager.h"
#include "platform/engine/core/world.h"
#include "platform/engine/input/input_system.h"
#include "platform/engine/log/log.h"
#include "platform/sdk/ad_overlay.h"
#include "services/fake_rating.h"
#include "services/fake_review_panel.h"
#include "services/no_internet_panel.h"
#include "ui/quit_question.h"
#include "ui/ui_manager.h"

namespace app {

BackKey::BackKey(engine::World& world, engine::InputSystem& input, std::shared_ptr<sdk::AdOverlay> overlay)
    : world_(world), input_(input), overlay_(std::move(overlay)) {
  listener_ = input_.backButtonPressed.Add([this] { Press(); });
}

BackKey::~BackKey() {
  input_.backButtonPressed.Remove(listener_);
}

void BackKey::Press() {
  // A full-screen ad closes with its own button, after its time.
  if (overlay_ && overlay_->FullScreen()) return;
  const std::string scene = world_.activeScene().name;
  // The first start's age gate and policy must be answered; the loading bar leads to the game.
  if (scene == "splash") return;

  if (QuitQuestion* question = world_.FindComponent<QuitQuestion>(true); question && question->shown()) {
    engine::Log::Info("Flow : Back Key : Stay");
    question->Stay();
    return;
  }
  // Blocking while offline: the back key tries again, as the panel's own button does.
  if (NoInternetPanel* offline = world_.FindComponent<NoInternetPanel>()) {
    engine::Log::Info("Flow : Back Key : Retry Connection");
    offline->Panel_RetryBtn();
    return;
  }
  // The developers' ad test screen (shown only with the logs switch on) closes like its own button.
  if (engine::GameObject* test = world_.Find("TestPanel")) {
    engine::Log::Info("Flow : Back Key : Close Ad Test Screen");
    test->SetActive(false);
    return;
  }
  // The older star pop-up has no close button: back puts it away unanswered, as "later".
  if (FakeRating* older = world_.FindComponent<FakeRating>();
      older && older->Popup && older->Popup->activeInHierarchy()) {
    engine::Log::Info("Flow : Back Key : Close Rating");
    older->Popup->SetActive(false);
    return;
  }
  if (FakeReviewPanel* stars = world_.FindComponent<FakeReviewPanel>()) {
    engine::Log::Info("Flow : Back Key : Close Rating");
    stars->ReviewPanel_Hide();
    return;
  }
  if (scene == "prototype") {
    engine::Log::Info("Flow : Back Key : Leave Prototype");
    input_.SetCursorLockState(engine::CursorLockMode::None);
    input_.SetCursorVisible(true);
    world_.LoadScene("game");
    return;
  }
  GameManager* game = GameManager::instance.get();
  if (!game || !game->uiManager) return;
  switch (game->uiManager->currentPanel.panel) {
    case Panel::Settings:
    case Panel::Shop:
      engine::Log::Info(std::string("Flow : Back Key : Close ") +
                        PanelName(game->uiManager->currentPanel.panel));
      game->BackToMainMenu();
      break;
    case Panel::MainMenu:
      if (QuitQuestion* question = world_.FindComponent<QuitQuestion>(true)) question->Ask();
      break;
    default:
      // In play and on a finished level's panel the player answers with the panel's own buttons.
      break;
  }
}

}  // namespace app
