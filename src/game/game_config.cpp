/*
 * Turns JSON text into a GameConfig and copies the values into the managers. Load reads the file
 * and passes its text to FromText, which starts from the defaults and fills in the fields one by
 * one. Problems are logged, not returned, so a caller cannot tell from the result whether defaults
 * were used. The managers see nothing until ApplyGameConfig runs, and they hold copies, so it must
 * run again after a later change.
 */
#include "game/game_config.h"

#include <nlohmann/json.hpp>

#include "game/game_manager.h"
#include "game/level_manager.h"
#include "platform/engine/core/resources.h"
#include "platform/engine/json/json_fields.h"
#include "platform/engine/json/json_text.h"
#include "platform/engine/log/log.h"

using json = nlohmann::json;

namespace {

void Bad(const std::string& file, const std::string& key, const std::string& why) {
  engine::Log::Error("Game Config : " + file + ": " + key + ": " + why + "; the default is kept");
}

}  // namespace

GameConfig GameConfig::FromText(const std::string& file, const std::string& text) {
  GameConfig c;
  std::string why;
  // A failed parse becomes the discarded value, so the test below handles both broken text and
  // valid JSON with another root, such as [1, 2].
  json doc = engine::ParseJsonText(text, &why).value_or(json(json::value_t::discarded));
  if (doc.is_discarded() || !doc.is_object()) {
    engine::Log::Error("Game Config : " + file + ": (root): not a valid JSON object; defaults are used" +
                       (why.empty() ? "" : " (" + why + ")"));
    return c;
  }
  // The callback holds the file name by reference, which works because the reader does not outlive
  // this call.
  const engine::JsonFields r(
      doc, "", [&file](const std::string& key, const std::string& why) { Bad(file, key, why); });
  // Stands in for no upper limit: 1e9 seconds is more than 31 years.
  constexpr double kForever = 1e9;
  r.Flag("annoying", c.annoying);
  r.Number("winDelay", c.winDelay, 0, kForever, "a number of seconds >= 0");
  r.Number("failDelay", c.failDelay, 0, kForever, "a number of seconds >= 0");
  r.Whole("annoyingLevels", c.annoyingLevels, 1, 100000, "a whole number >= 1");
  r.Flag("loadLatestLevel", c.loadLatestLevel);
  r.Text("privacyPolicyLink", c.privacyPolicyLink);
  r.Text("rateUsLink", c.rateUsLink);
  r.Text("restartScene", c.restartScene);
  r.Text("levelList", c.levelList);
  if (!engine::Resources::IsSafePath(c.levelList)) {
    Bad(file, "levelList", "must be a folder under the assets");
    // The text read above has already overwritten the default, so it is taken again from a fresh
    // GameConfig.
    c.levelList = GameConfig{}.levelList;
  }
  return c;
}

GameConfig GameConfig::Load(const std::string& path) {
  std::optional<std::string> text = engine::Resources::ReadText(path);
  // A missing file is only a warning, while text that does not parse is logged as an error.
  if (!text) {
    engine::Log::Warning("Game Config : " + path + " not found; defaults are used");
    return GameConfig{};
  }
  // The text is already in hand, so the full path serves only to name the file in messages.
  return FromText((engine::Resources::Root() / path).generic_string(), *text);
}

// Either manager may be null and is then skipped. The annoying flag goes to both, so that they
// agree on it.
void ApplyGameConfig(const GameConfig& config, GameManager* gameManager, LevelManager* levelManager) {
  if (gameManager) {
    gameManager->Annoying = config.annoying;
    gameManager->winDelay = config.winDelay;
    gameManager->failDelay = config.failDelay;
    gameManager->PrivacyPolicyLink = config.privacyPolicyLink;
    gameManager->RateUsLink = config.rateUsLink;
    gameManager->RestartScene = config.restartScene;
  }
  if (levelManager) {
    levelManager->_annoying = config.annoying;
    levelManager->_annoyingLevels = config.annoyingLevels;
    levelManager->_loadLatestLevel = config.loadLatestLevel;
  }
}
