#include "game/game_config.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "game/game_manager.h"
#include "game/level_manager.h"
#include "platform/engine/core/resources.h"
#include "platform/engine/json/json_text.h"
#include "platform/engine/log/log.h"

using json = nlohmann::json;

namespace {

void Bad(const std::string& file, const std::string& key, const std::string& why) {
  engine::Log::Error("Game Config : " + file + ": " + key + ": " + why + "; the default is kept");
}

void Seconds(const json& doc, const std::string& file, const char* key, float& out) {
  auto it = doc.find(key);
  if (it == doc.end()) return;
  if (!it->is_number() || !std::isfinite(it->get<double>()) || it->get<double>() < 0)
    return Bad(file, key, "must be a number of seconds >= 0");
  out = it->get<float>();
}

void Flag(const json& doc, const std::string& file, const char* key, bool& out) {
  auto it = doc.find(key);
  if (it == doc.end()) return;
  if (!it->is_boolean()) return Bad(file, key, "must be true or false");
  out = it->get<bool>();
}

void Text(const json& doc, const std::string& file, const char* key, std::string& out) {
  auto it = doc.find(key);
  if (it == doc.end()) return;
  if (!it->is_string()) return Bad(file, key, "must be a text");
  out = it->get<std::string>();
}

}  // namespace

GameConfig GameConfig::FromText(const std::string& file, const std::string& text) {
  GameConfig c;
  std::string why;
  json doc = engine::ParseJsonText(text, &why).value_or(json(json::value_t::discarded));
  if (doc.is_discarded() || !doc.is_object()) {
    engine::Log::Error("Game Config : " + file + ": (root): not a valid JSON object; defaults are used" +
                       (why.empty() ? "" : " (" + why + ")"));
    return c;
  }
  Flag(doc, file, "annoying", c.annoying);
  Seconds(doc, file, "winDelay", c.winDelay);
  Seconds(doc, file, "failDelay", c.failDelay);
  if (auto it = doc.find("annoyingLevels"); it != doc.end()) {
    if (!it->is_number_integer() || it->get<long long>() < 1 || it->get<long long>() > 100000)
      Bad(file, "annoyingLevels", "must be a whole number >= 1");
    else
      c.annoyingLevels = it->get<int>();
  }
  Flag(doc, file, "loadLatestLevel", c.loadLatestLevel);
  Text(doc, file, "privacyPolicyLink", c.privacyPolicyLink);
  Text(doc, file, "rateUsLink", c.rateUsLink);
  Text(doc, file, "restartScene", c.restartScene);
  Text(doc, file, "levelList", c.levelList);
  if (!engine::Resources::IsSafePath(c.levelList)) {
    Bad(file, "levelList", "must be a folder under the assets");
    c.levelList = GameConfig{}.levelList;
  }
  return c;
}

GameConfig GameConfig::Load(const std::string& path) {
  std::optional<std::string> text = engine::Resources::ReadText(path);
  if (!text) {
    engine::Log::Warning("Game Config : " + path + " not found; defaults are used");
    return GameConfig{};
  }
  return FromText((engine::Resources::Root() / path).generic_string(), *text);
}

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
