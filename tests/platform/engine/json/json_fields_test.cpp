// The typed member reader: a complaint names the member by its path, a bad member keeps the value it
// had, ranges hold for whole numbers beyond 64 bits too, and unread members can be listed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/json/json_fields.h"
#include "platform/engine/json/json_text.h"

namespace engine {
namespace {

TEST(JsonFields, BadMembersAreNamedByPathAndKeepTheirValues) {
  const auto doc = ParseJsonText(R"({"on": 1, "count": 18446744073709551615, "low": -3, "speed": 2.5,
      "far": 1e300, "name": "x", "long": "abcdef", "shooter": {"force": "hard", "mass": 4}, "list": [1],
      "extra": true})");
  ASSERT_TRUE(doc);
  std::vector<std::string> complaints;
  const JsonFields r(*doc, "", [&](const std::string& f, const std::string& why) { complaints.push_back(f + ": " + why); });
  bool on = true;
  int count = 7, low = 7;
  float speed = 0, far = 1, force = 9, mass = 0;
  std::string name, longText = "kept";
  EXPECT_FALSE(r.Flag("on", on));
  EXPECT_FALSE(r.Whole("count", count, 0, 100));
  EXPECT_FALSE(r.Whole("low", low, 0, 100, "a whole number >= 0"));
  EXPECT_TRUE(r.Number("speed", speed, 0, 10));
  EXPECT_FALSE(r.Number("far", far, 0, 1e9));
  EXPECT_TRUE(r.Text("name", name));
  EXPECT_FALSE(r.Text("long", longText, 3));
  const JsonFields shooter = r.Section("shooter");
  EXPECT_FALSE(shooter.Number("force", force, 0, 100));
  EXPECT_TRUE(shooter.Number("mass", mass, 0, 100));
  EXPECT_FALSE(r.Section("list").Flag("x", on));
  EXPECT_FALSE(r.Flag("missing", on));
  r.ReportUnknown();
  EXPECT_EQ(complaints, (std::vector<std::string>{
                            "on: must be true or false",
                            "count: must be a whole number from 0 to 100",
                            "low: must be a whole number >= 0",
                            "far: must be a number from 0 to 1000000000",
                            "long: must be a text of at most 3 bytes",
                            "shooter.force: must be a number from 0 to 100",
                            "list: must be an object",
                            "extra: is not a known member",
                        }));
  EXPECT_TRUE(on);
  EXPECT_EQ(count, 7);
  EXPECT_EQ(low, 7);
  EXPECT_EQ(speed, 2.5f);
  EXPECT_EQ(far, 1);
  EXPECT_EQ(name, "x");
  EXPECT_EQ(longText, "kept");
  EXPECT_EQ(force, 9);
  EXPECT_EQ(mass, 4);
}

}  // namespace
}  // namespace engine
