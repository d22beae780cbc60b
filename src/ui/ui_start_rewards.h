// A start-of-game panel with two upgrade buttons, add units and earn coins, each showing its persisted
// upgrade level. A press plays the click, locks the button and asks for a rewarded advertisement whose
// reward is the grant, which opens the button again.
#pragma once

#include <string>

#include "platform/engine/core/component.h"
#include "platform/engine/ui/button.h"
#include "platform/engine/ui/text.h"

class GameManager;

inline constexpr const char* kAddUnitsKey = "AddUnits";
inline constexpr const char* kEarnCoinsKey = "EarnCoins";
// Rewarded-advertisement placements of the two upgrade buttons.
inline constexpr const char* kAddUnitsPlacement = "AddUnits";
inline constexpr const char* kEarnCoinsPlacement = "EarnCoins";
// Coins paid by one earn-coins grant; a fixed step keeps the payout from growing with every watch.
inline constexpr int kEarnCoinsStep = 50;

class UI_StartRewards : public engine::Component {
 public:
  engine::Ref<engine::Button> AddUnitsBtn;
  engine::Ref<engine::Button> EarnCoinsBtn;
  int addUnitsLevel = 1;
  int earnCoinsLevel = 1;
  int addUnitsCount = 1;
  int earnCoinsCount = 50;
  engine::Ref<engine::Text> addUnitsText;
  engine::Ref<engine::Text> earnCoinsText;
  engine::Ref<GameManager> gameManager;

  void OnAddUnits();
  void OnAddCoins();

  // The grants, run when the advertisement requested by a press pays out.
  void AddUnits(int amount);
  void AddCoins(int amount);

 protected:
  void OnStart() override;

 private:
  void LoadValues();
  void SaveValue(const std::string& key, int value, int level);
};
