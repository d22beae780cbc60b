// Outside JSON before the library sees it: nesting is bounded without recursion (a value a million
// levels deep once overflowed the stack when it was written back out), a NUL byte is refused, and the
// error quotes at most a short printable excerpt of whatever the file held.
#include "platform/engine/json/json_text.h"

#include <gtest/gtest.h>

#include <string>

namespace engine {
namespace {

using namespace std::string_literals;

std::string Nested(std::size_t depth, char open = '[', char close = ']') {
  return std::string(depth, open) + std::string(depth, close);
}

TEST(JsonText, NestingPastTheBoundIsRefusedAndWithinItReadsAndWritesBack) {
  EXPECT_EQ(JsonNestingDepth("{\"a\":[1,{\"b\":[]}]}"), 4);
  // Brackets inside strings, escaped quotes included, are text.
  EXPECT_EQ(JsonNestingDepth(R"(["[[[\"[[[", "]]]"])"), 1);

  std::string why;
  auto ok = ParseJsonText(Nested(kJsonMaxDepth), &why);
  ASSERT_TRUE(ok) << why;
  EXPECT_EQ(ok->dump(), Nested(kJsonMaxDepth));

  for (const std::string& deep : {Nested(kJsonMaxDepth + 1), Nested(1'000'000), Nested(1'000'000, '{', '}'),
                                  "{\"a\":" + std::string(1'000'000, '[')}) {
    EXPECT_FALSE(ParseJsonText(deep, &why)) << deep.size();
    EXPECT_EQ(why, "nested deeper than 64 levels") << deep.size();
  }
}

TEST(JsonText, HostileBytesAreRefusedWithAShortPrintableReason) {
  struct Case {
    std::string text;
    std::string reason;  // what the reason starts with
  };
  const Case cases[] = {
      {"{\"a\":1}\0{\"a\":2}"s, "a NUL byte at offset 7"},
      {"{\"a\":\"\xff\xfe\"}",
       "parse error at line 1, column 7: syntax error while parsing value - invalid string: "
       "ill-formed UTF-8 byte; last read: '\"?'"},
      {"{\"a\":1e999}", "number overflow parsing '1e999'"},
      {"", "parse error at line 1, column 1"},
  };
  for (const Case& c : cases) {
    std::string why;
    EXPECT_FALSE(ParseJsonText(c.text, &why)) << c.text;
    EXPECT_EQ(why.rfind(c.reason, 0), 0u) << why;
  }

  // A file that is no JSON at all (a system file reached through a link) is not echoed back.
  const std::string secret =
      "root:$6$saltsaltsalt$hashhashhashhashhashhashhashhashhashhash:19000:0:99999:7:::";
  std::string why;
  EXPECT_FALSE(ParseJsonText(secret, &why));
  EXPECT_EQ(why.find("saltsalt"), std::string::npos) << why;
  EXPECT_LE(why.size(), 163u);
}

TEST(JsonText, AnExcerptKeepsPrintableAsciiAndCutsLongText) {
  EXPECT_EQ(PrintableExcerpt("plain"), "plain");
  EXPECT_EQ(PrintableExcerpt("a\nb\tc\x01\xc3\xa9"), "a?b?c???");
  EXPECT_EQ(PrintableExcerpt(std::string(100, 'x'), 8), "xxxxxxxx...");
}

}  // namespace
}  // namespace engine
