/*
 * Opens the chest and requests the interstitial in one call, while the particles wait for a
 * separate call to PlayParticles.
 */
#include "game/chest_manager.h"

#include "game/services_link.h"
#include "platform/engine/anim/animator.h"
#include "platform/engine/log/log.h"
#include "platform/engine/render/particle_system.h"

void ChestManager::OpenChest() {
  engine::Log::Info("Flow : Chest Manager : Open Chest");
  if (chestAnimator) chestAnimator->SetTrigger("Unlock");
  ServicesLink::ShowInterstitial("LevelComplete", false);
}

void ChestManager::PlayParticles() {
  engine::Log::Info("Flow : Chest Manager : Play Particles");
  // Empty references are skipped, so one missing effect does not stop the rest.
  for (auto& p : chestParticles)
    if (p) p->Play();
}
