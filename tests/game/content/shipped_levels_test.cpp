// The shipped levels: they pass the game's own checks, both variants show every finish piece and sky,
// the first levels teach, and every checkpoint leaves a player who only taps heads a few seconds per enemy.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "game/game_config.h"
#include "game/level_data.h"
#include "platform/engine/core/math.h"
#include "web/web_config.h"

namespace {

const std::filesystem::path kAssets = WEBFLING_ASSET_DIR;

std::string ReadText(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

struct Shipped {
  std::string file;
  LevelData data;
  bool annoying = false;
};

Shipped Load(const std::filesystem::path& p, bool annoying) {
  Shipped s{p.generic_string(), {}, annoying};
  std::vector<LevelError> errors;
  EXPECT_TRUE(ParseLevel(s.file, ReadText(p), s.data, errors)) << s.file;
  return s;
}

std::vector<Shipped> NormalLevels() {
  std::vector<std::string> names;
  std::vector<LevelError> errors;
  EXPECT_TRUE(ParseLevelList("list.json", ReadText(kAssets / "levels" / "list.json"), names, errors));
  std::vector<Shipped> levels;
  for (const std::string& n : names) levels.push_back(Load(kAssets / "levels" / (n + ".json"), false));
  return levels;
}

std::string AnnoyingFile(int n) {
  char name[16];
  std::snprintf(name, sizeof name, "%02d.json", n);
  return name;
}

int AuthoredAnnoyingLevels() {
  return GameConfig::FromText("game.json", ReadText(kAssets / "config" / "game.json")).annoyingLevels;
}

std::vector<Shipped> AnnoyingLevels() {
  std::vector<Shipped> levels;
  for (int n = 0; n < AuthoredAnnoyingLevels(); ++n)
    levels.push_back(Load(kAssets / "AnnoyingLevels" / AnnoyingFile(n), true));
  return levels;
}

float Flat(engine::Vec3 a, engine::Vec3 b) {
  return std::hypot(b.x - a.x, b.z - a.z);
}

// Horizontal bearing of `to` seen from `from`, in degrees.
float Bearing(engine::Vec3 from, engine::Vec3 to) {
  return std::atan2(to.x - from.x, to.z - from.z) * 180.0f / 3.14159265f;
}

float AngleBetween(float a, float b) {
  return std::abs(std::remainder(a - b, 360.0f));
}

// Distance from `p` to the path walked after waypoint `from`, and how far along that stretch it lies.
std::pair<float, float> NearestOnPath(const std::vector<engine::Vec3>& path, int from, engine::Vec3 p) {
  float best = 1e9f, along = 0, walked = 0;
  for (std::size_t i = from; i + 1 < path.size(); ++i) {
    const glm::vec2 a(path[i].x, path[i].z), b(path[i + 1].x, path[i + 1].z), q(p.x, p.z);
    const float len = glm::length(b - a);
    const float t = len > 0 ? std::clamp(glm::dot(q - a, b - a) / (len * len), 0.0f, 1.0f) : 0;
    const float d = glm::length(q - (a + t * (b - a)));
    if (d < best) best = d, along = walked + t * len;
    walked += len;
  }
  return {best, walked - along};  // distance off the path, path length still to walk after it
}

float PathLength(const std::vector<engine::Vec3>& path, int from) {
  float length = 0;
  for (std::size_t i = from; i + 1 < path.size(); ++i) length += Flat(path[i], path[i + 1]);
  return length;
}

}  // namespace

TEST(ShippedLevels, PassTheGamesOwnChecks) {
  std::vector<std::string> errors = ValidateLevels(kAssets);
  std::string all;
  for (const std::string& e : errors) all += e + "\n";
  EXPECT_TRUE(errors.empty()) << all;
}

TEST(ShippedLevels, EachVariantHasItsLevelsAndEveryFinishAndSky) {
  // The authored count must name exactly the files there: one more file would never be played in order.
  EXPECT_FALSE(std::filesystem::exists(kAssets / "AnnoyingLevels" / AnnoyingFile(AuthoredAnnoyingLevels())));
  struct Variant {
    const char* name;
    std::vector<Shipped> levels;
    std::size_t atLeast;
  } variants[] = {{"normal", NormalLevels(), 10}, {"annoying", AnnoyingLevels(), 20}};
  for (const Variant& v : variants) {
    SCOPED_TRACE(v.name);
    EXPECT_GE(v.levels.size(), v.atLeast);
    std::set<FinishKind> finishes;
    std::set<int> skies;
    int hostages = 0, helicopters = 0, explosive = 0, plain = 0, cannotGrab = 0;
    for (const Shipped& s : v.levels) {
      finishes.insert(s.data.finish.kind);
      skies.insert(s.data.sky);
      helicopters += s.data.helicopter.has_value();
      cannotGrab += s.data.cannotGrab;
      for (const CheckpointData& c : s.data.checkpoints) hostages += c.hostage.has_value();
      for (const PropData& p : s.data.props) (p.kind == PropKind::explosive ? explosive : plain) += 1;
    }
    if (std::string(v.name) == "normal") {
      for (FinishKind k : {FinishKind::line, FinishKind::tower, FinishKind::fight})
        EXPECT_EQ(finishes.count(k), 1u) << "finish kind " << static_cast<int>(k) << " is never used";
    } else {
      // The annoying variant's hero never halts, so its levels end at a tower whose chest wins the level
      // whatever is left standing; a line would open the complete panel this variant does without.
      EXPECT_EQ(finishes, std::set<FinishKind>{FinishKind::tower});
    }
    for (int sky : {0, 1, 2, 3}) EXPECT_EQ(skies.count(sky), 1u) << "sky " << sky << " is never used";
    EXPECT_GE(hostages, 2);
    EXPECT_GE(helicopters, 2);
    EXPECT_GE(explosive, 3);
    EXPECT_GE(plain, 3);
    EXPECT_GE(cannotGrab, 1);
  }
}

TEST(ShippedLevels, TheFirstLevelsTeach) {
  std::vector<Shipped> normal = NormalLevels();
  ASSERT_GE(normal.size(), 2u);
  const LevelData& first = normal[0].data;
  EXPECT_TRUE(first.isTutorial);
  for (const CheckpointData& c : first.checkpoints) {
    EXPECT_LE(c.enemies.size(), 2u);
    for (const EnemyData& e : c.enemies) EXPECT_LE(e.moveSpeed, 1.0f);
  }
  // The grabbing lesson: an enemy only a grab can hurt, props to fling and a barrel among a group.
  const LevelData& second = normal[1].data;
  EXPECT_TRUE(second.isTutorial);
  EXPECT_FALSE(second.cannotGrab);
  bool grabLesson = false, barrelByGroup = false, crate = false;
  for (const CheckpointData& c : second.checkpoints)
    for (const EnemyData& e : c.enemies) grabLesson |= e.isGrabbingTutorial;
  EXPECT_TRUE(grabLesson);
  for (const PropData& p : second.props) {
    crate |= p.kind == PropKind::grabbable;
    if (p.kind != PropKind::explosive) continue;
    for (const CheckpointData& c : second.checkpoints) {
      int inBlast = 0;
      for (const EnemyData& e : c.enemies)
        inBlast += Flat(p.pose.position, e.pose.position) < p.explosionRadius;
      barrelByGroup |= inBlast >= 3;
    }
  }
  EXPECT_TRUE(crate);
  EXPECT_TRUE(barrelByGroup);
  std::vector<Shipped> annoying = AnnoyingLevels();
  ASSERT_FALSE(annoying.empty());
  EXPECT_TRUE(annoying[0].data.isTutorial);
}

// A bot (or a new player) that only taps heads must be able to win every level.
TEST(ShippedLevels, EveryCheckpointIsAFairFight) {
  std::vector<Shipped> all = NormalLevels();
  for (Shipped& s : AnnoyingLevels()) all.push_back(std::move(s));
  for (const Shipped& s : all) {
    SCOPED_TRACE(s.file);
    const LevelData& d = s.data;
    ASSERT_EQ(d.checkpoints.size(), d.stoppingWaypoints.size());
    EXPECT_GE(d.checkpoints.size(), 2u);
    EXPECT_LE(d.checkpoints.size(), 4u);
    for (std::size_t ci = 0; ci < d.checkpoints.size(); ++ci) {
      SCOPED_TRACE("checkpoint " + std::to_string(ci));
      const CheckpointData& c = d.checkpoints[ci];
      const engine::Vec3 stop = d.path[d.stoppingWaypoints[ci]];
      EXPECT_FALSE(c.enemies.empty());
      std::vector<float> arrivals;
      for (const EnemyData& e : c.enemies) {
        // The annoying variant's hero walks on through his stops: its fights stand further ahead, so that
        // they are seen, and fought, while he walks up to them.
        const float dist = Flat(e.pose.position, stop);
        EXPECT_GE(dist, s.annoying ? 10.0f : 6.0f);
        EXPECT_LE(dist, s.annoying ? 20.0f : 14.5f);
        // Facing the hero matters where bodies do not turn by themselves (the annoying variant).
        const engine::Vec3 forward = engine::Euler(e.pose.rotation) * engine::Forward();
        EXPECT_LE(AngleBetween(Bearing({0, 0, 0}, forward), Bearing(e.pose.position, stop)), 20.0f);
        // A grabbing-tutorial enemy ignores every hit, its head too, until grabbed: it belongs in a lesson
        // where the hero halts and the enemy stands, so the grab can take as long as it takes.
        if (e.isGrabbingTutorial) {
          EXPECT_TRUE(!s.annoying && d.isTutorial && e.isTutorialEnemy);
          // A grab costs the web's damage; the lesson ("hold him, swipe to throw") needs him alive in
          // the hand.
          EXPECT_GT(e.health, WebConfig::Load().hitDamage);
        }
        // The annoying variant's hero does not halt and walks on past bodies that stand still.
        if (s.annoying) {
          EXPECT_GE(NearestOnPath(d.path, 0, e.pose.position).first, 1.2f);
        }
        EXPECT_GE(e.stoppingDistance, 0.8f);
        EXPECT_LE(e.stoppingDistance, 1.6f);
        if (!e.isTutorialEnemy) {
          ASSERT_GT(e.moveSpeed, 0);
          arrivals.push_back((dist - e.stoppingDistance) / e.moveSpeed);
        }
      }
      // The k-th enemy to arrive leaves the player at least 3 s plus 0.6 s for each one before it.
      std::sort(arrivals.begin(), arrivals.end());
      for (std::size_t k = 0; k < arrivals.size(); ++k)
        EXPECT_GE(arrivals[k], 3.0f + 0.6f * k) << "arrival " << k;
      // The chest opens as the last checkpoint starts and may bring up a full-screen ad (a few seconds on
      // which the game runs on): that fight must not be a quick one.
      if (d.chest && d.checkpoints.size() >= 2 && ci + 1 == d.checkpoints.size() && !arrivals.empty()) {
        EXPECT_GE(arrivals[0], 6.0f) << "first arrival after the chest opens";
      }
      if (c.hostage) {
        // Webs fly from the hero towards the heads: a hostage in that line of fire would be hit.
        const float hostage = Bearing(stop, c.hostage->pose.position);
        for (const EnemyData& e : c.enemies) {
          EXPECT_GE(AngleBetween(hostage, Bearing(stop, e.pose.position)), 12.0f);
          EXPECT_GE(Flat(c.hostage->pose.position, e.pose.position), 3.0f);
        }
      }
    }
    // The hero walks on after the last checkpoint: the finish must lie on that stretch, before its end.
    if (d.finish.kind != FinishKind::none) {
      auto [off, left] = NearestOnPath(d.path, d.stoppingWaypoints.back(), d.finish.pose.position);
      EXPECT_LE(off, d.finish.size.x / 2);
      EXPECT_GE(left, d.finish.size.z / 2 + 0.5f);
      // A hero that does not halt reaches the finish while the last checkpoint may still be fought, and
      // a line or a tower ends the level whatever is left standing: keep it a few seconds' walk away.
      if (s.annoying) {
        EXPECT_GE(PathLength(d.path, d.stoppingWaypoints.back()) - left, 20.0f);
      }
    }
  }
}
