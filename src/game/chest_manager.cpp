#include "game/chest_manager.h"

#include "game/services_link.h"
#include "platform/engine/anim/animator.h"
#include "platform/engine/render/particle_system.h"

void ChestManager::OpenChest() {
  if (chestAnimator) chestAnimator->SetTrigger("Unlock");
  ServicesLink::ShowInterstitial("LevelComplete", false);
}

void ChestManager::PlayParticles() {
  for (auto& p : chestParticles)
    if (p) p->Play();
}
