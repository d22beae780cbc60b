#include "ui/device_facts.h"

namespace {

std::shared_ptr<DeviceFacts>& Installed() {
  static std::shared_ptr<DeviceFacts> facts;
  return facts;
}

}  // namespace

DeviceFacts& DeviceFacts::Current() { return *Shared(); }

std::shared_ptr<DeviceFacts> DeviceFacts::Shared() {
  auto& f = Installed();
  if (!f) f = std::make_shared<FixedDeviceFacts>();
  return f;
}

void DeviceFacts::Install(std::shared_ptr<DeviceFacts> facts) { Installed() = std::move(facts); }
