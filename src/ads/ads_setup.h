// Composition of the advertising layer's scene object: the surviving "AdsManager" object with the
// manager and both network adapters, the designer-set values read from assets/config/ads.json and the
// build's identifiers from the service settings.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace engine {
class GameObject;
class World;
}  // namespace engine
namespace sdk {
struct ServiceSettings;
}
class AdsManager;
class AdsServicesLink;

class AdsSetup {
 public:
  static constexpr const char* kObjectName = "AdsManager";
  // Under the asset root.
  static constexpr const char* kConfigPath = "config/ads.json";

  struct Options {
    // Ad-unit identifiers, keys and the privacy-policy address; none leaves them empty.
    const sdk::ServiceSettings* settings = nullptr;
    // The designer-set values as JSON text (the contents of ads.json); empty keeps the defaults.
    std::string configJson;
    std::string configOrigin = kConfigPath;
    // Adds further components to the object before it wakes up (the connectivity watch, the review
    // prompt); the manager's references to them are set by the caller through the manager it gets.
    std::function<void(engine::GameObject& object, AdsManager& manager)> attach;
    // What the manager's helpers reach of the services (toasts); none leaves the Null link. It must
    // outlive the manager.
    AdsServicesLink* services = nullptr;
  };

  // Builds the object inactive, fills it, then activates it, so the manager sees its designer-set values
  // when it wakes. When an ads manager already lives, the new object removes itself and the live
  // manager is returned. `errors` gets one line per bad configuration member.
  static AdsManager& Build(engine::World& world, const Options& options,
                           std::vector<std::string>* errors = nullptr);

  // The text of a configuration file under the asset root, or empty (and an error line) when it cannot
  // be read.
  static std::string ReadConfigFile(const std::string& path, std::vector<std::string>* errors);
};
