// The typed member reader: a complaint names the member by its path, a bad member keeps the value it
// had, ranges hold for whole numbers beyond 64 bits too, and unread members can be listed.
#include "platform/engine/json/json_fields.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/json/json_text.h"

namespace engine {
namespace {

// Reads return true only when they stored a value. A bad member also produces a complaint, but a
// missing one does not, since it simply leaves the default in place.
TEST(JsonFields, BadMembersAreNamedByPathAndKeepTheirValues) {
  const auto doc = ParseJsonText(R"({"on": 1, "count": 18446744073709551615, "low": -3, "speed": 2.5,
      "far": 1e300, "name": "x", "long": "abcdef", "shooter": {"force": "hard", "mass": 4}, "list": [1],
      "extra": true})");
  ASSERT_TRUE(doc);
  std::vector<std::string> complaints;
  // The empty string is the path of the root, so its members are named without a prefix.
  // Complaints are collected in the order of the reads.
  const JsonFields r(
      *doc, "", [&](const std::string& f, const std::string& why) { complaints.push_back(f + ": " + why); });
  // Start values differ from what the document holds, so a member written in spite of a failed
  // read would show up below.
  bool on = true;
  int count = 7, low = 7;
  float speed = 0, far = 1, force = 9, mass = 0;
  std::string name, longText = "kept";
  EXPECT_FALSE(r.Flag("on", on));
  // The value is 2^64 - 1. It must be compared before it is narrowed, since as a 32-bit int it
  // would wrap to -1.
  EXPECT_FALSE(r.Whole("count", count, 0, 100));
  // The last argument replaces the wording of the complaint only; the range checked is still 0 to
  // 100.
  EXPECT_FALSE(r.Whole("low", low, 0, 100, "a whole number >= 0"));
  EXPECT_TRUE(r.Number("speed", speed, 0, 10));
  EXPECT_FALSE(r.Number("far", far, 0, 1e9));
  EXPECT_TRUE(r.Text("name", name));
  EXPECT_FALSE(r.Text("long", longText, 3));
  // Complaints from a section carry its name, as in "shooter.force". A bad member does not spoil
  // the section: mass is still read.
  const JsonFields shooter = r.Section("shooter");
  EXPECT_FALSE(shooter.Number("force", force, 0, 100));
  EXPECT_TRUE(shooter.Number("mass", mass, 0, 100));
  // The list is an array, so Section complains once; reading from the section it returns then
  // fails silently instead of adding a second complaint.
  EXPECT_FALSE(r.Section("list").Flag("x", on));
  EXPECT_FALSE(r.Flag("missing", on));
  // Has to come after the reads, because it reports the members nobody asked for. Members that
  // were read and found bad are not listed again.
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

TEST(JsonFields, NamesListsAndColoursAreAllOrNothing) {
  const auto doc = ParseJsonText(R"({"mode": "Half", "kind": "Wide", "size": [1, 2], "grip": [1, "2"],
      "far": [1, 20], "tint": "#FF800080", "sky": [0, 0.5, 1], "hot": [2, 0, 0], "solid": "#112233ff",
      "scene": "", "label": ""})");
  ASSERT_TRUE(doc);
  std::vector<std::string> complaints;
  const JsonFields r(
      *doc, "", [&](const std::string& f, const std::string& why) { complaints.push_back(f + ": " + why); });
  int mode = 0, kind = 7;
  float size[2] = {}, grip[2] = {5, 5}, far[2] = {5, 5};
  Color tint, sky, hot = Color::Black(), solid = Color::Black();
  std::string scene = "game", label = "x";
  // Stores the position of the matching name in the list, so "Half" gives 1.
  EXPECT_TRUE(r.Choice("mode", mode, {"Full", "Half"}));
  EXPECT_FALSE(r.Choice("kind", kind, {"A", "B", "C"}));
  EXPECT_TRUE(r.Numbers("size", size, 2, 0, 10));
  // The first element is good and the second is a string; neither may be stored, or the caller
  // would hold half of a new value.
  EXPECT_FALSE(r.Numbers("grip", grip, 2, 0, 10));
  EXPECT_FALSE(r.Numbers("far", far, 2, 0, 10, "[x, y] within the room"));
  EXPECT_TRUE(r.Colour("tint", tint));
  EXPECT_TRUE(r.Colour("sky", sky, false));
  EXPECT_FALSE(r.Colour("hot", hot));
  // False means no alpha is accepted, so eight digits are refused even though the alpha is full.
  // The complaint then leaves out the forms with alpha.
  EXPECT_FALSE(r.Colour("solid", solid, false));
  // Differs from Text only in refusing an empty string; the label below is empty too and is
  // accepted.
  EXPECT_FALSE(r.FilledText("scene", scene));
  EXPECT_TRUE(r.Text("label", label));
  EXPECT_EQ(complaints,
            (std::vector<std::string>{
                "kind: must be \"A\", \"B\" or \"C\"",
                "grip: must be two numbers from 0 to 10",
                "far: must be [x, y] within the room",
                "hot: must be a colour \"#rrggbb\", \"#rrggbbaa\", [r, g, b] or [r, g, b, a] from 0 to 1",
                "solid: must be a colour \"#rrggbb\" or [r, g, b] from 0 to 1",
                "scene: must not be empty",
            }));
  EXPECT_EQ(mode, 1);
  EXPECT_EQ(kind, 7);
  EXPECT_EQ(size[1], 2);
  EXPECT_EQ(grip[0], 5) << "a bad list changes no element";
  EXPECT_EQ(far[0], 5);
  // Digits are read in pairs as red, green, blue, alpha, each divided by 255: FF gives 1, 80 gives
  // 128 / 255, 00 gives 0.
  EXPECT_EQ(tint, (Color{1, 128 / 255.0f, 0, 128 / 255.0f}));
  EXPECT_EQ(sky, (Color{0, 0.5f, 1, 1}));
  EXPECT_EQ(hot, Color::Black());
  EXPECT_EQ(solid, Color::Black());
  EXPECT_EQ(scene, "game");
  EXPECT_EQ(label, "");
}

TEST(ParseHexColour, ReadsSixOrEightHexDigitsInEitherCase) {
  EXPECT_EQ(ParseHexColour("#00fF00", false), (Color{0, 1, 0, 1}));
  EXPECT_EQ(ParseHexColour("#000000ff", true), (Color{0, 0, 0, 1}));
  // In turn: empty, no digits, no leading #, five digits, a letter that is not hex, nine digits
  // and a leading space.
  for (const char* bad : {"", "#", "00ff00", "#00ff0", "#00ff0g", "#00ff00ff0", " #00ff00"})
    EXPECT_FALSE(ParseHexColour(bad, true)) << bad;
  EXPECT_FALSE(ParseHexColour("#00ff00ff", false)) << "no alpha where none is asked for";
}

}  // namespace
}  // namespace engine
