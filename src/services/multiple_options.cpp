/*
 * Walks the whole tick list on each selection, so a null or unlisted object leaves no tick
 * showing, and empty entries are skipped.
 */
#include "services/multiple_options.h"

#include "platform/engine/core/game_object.h"

void MultipleOptions::OnOptionSelected(engine::GameObject* selectedToggle) {
  for (auto& tick : Tick)
    if (tick) tick->SetActive(tick.get() == selectedToggle);
}

void MultipleOptions::Reset() {
  for (auto& tick : Tick)
    if (tick) tick->SetActive(false);
}

void MultipleOptions::GetAnswer(const std::string&) {}
