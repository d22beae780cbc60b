// The blocking no-internet panel: while it exists the game stands still (time scale 0), the sound is
// paused and the banners are hidden; its retry button removes it once the connection is back.
#pragma once

#include "platform/engine/core/component.h"

class NoInternetPanel final : public engine::Component {
 public:
  bool PauseTimeScale = true;
  bool MuteAudioListner = true;

  // Bound to the retry button.
  void Panel_RetryBtn();

 protected:
  void OnStart() override;
  void OnDestroy() override;

 private:
  void PauseBackground(bool value);
  void RetryMessage();
  bool paused_ = false;
};
