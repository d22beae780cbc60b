/*
 * Opens and closes the quit panel; asking does nothing without a panel or while it is already
 * visible, and quitting only sends the application a request.
 */
#include "ui/quit_question.h"

#include "platform/engine/core/application.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/log/log.h"

bool QuitQuestion::shown() const {
  return panel && panel->activeInHierarchy();
}

void QuitQuestion::Ask() {
  if (!panel || shown()) return;
  engine::Log::Info("Flow : Quit Question : Ask");
  panel->SetActive(true);
}

void QuitQuestion::Stay() {
  if (panel) panel->SetActive(false);
}

void QuitQuestion::Quit() {
  engine::Log::Info("Flow : Quit Question : Quit");
  engine::Application::RequestQuit();
}
