/*
 * Renders short strings with TextRaster and checks the size, alpha coverage and row order of the
 * image that comes back. Exact sizes depend on the font, so they are tested as ranges or against
 * another string at the same pixel size. The font paths are static state shared by the tests, so
 * the last test sets usable ones again before it ends.
 */
#include "platform/engine/render/text_raster.h"

#include <gtest/gtest.h>

#include "platform/engine/log/log.h"

namespace engine {
namespace {

int InkedPixels(const Rgba8Image& img) {
  int n = 0;
  // Pixels are four bytes with alpha last, so the walk starts at byte 3 and steps by 4; values of
  // 128 or less, such as faint edges, do not count.
  for (std::size_t i = 3; i < img.pixels.size(); i += 4) n += img.pixels[i] > 128 ? 1 : 0;
  return n;
}

TEST(TextRasterTest, RasterisesGlyphsAsWhiteCoverage) {
  Rgba8Image img;
  ASSERT_TRUE(TextRaster::Rasterize("Coins 250", {.pixelSize = 40}, img));
  EXPECT_GT(img.width, 120);
  EXPECT_GE(img.height, 40);
  EXPECT_LT(img.height, 60);
  EXPECT_EQ(img.pixels.size(), static_cast<std::size_t>(img.width * img.height * 4));
  EXPECT_GT(InkedPixels(img), 200);
  EXPECT_EQ(img.pixels[0], 255);  // colour comes from the quad
  EXPECT_EQ(img.version, 1u);

  // Rows run bottom to top: an underscore's ink sits in the lowest rows.
  Rgba8Image underscore;
  ASSERT_TRUE(TextRaster::Rasterize("_", {.pixelSize = 40}, underscore));
  // -1 means no ink was found, which the first check below catches; the outer condition stops the
  // scan after the lowest inked row.
  int firstInkRow = -1;
  for (int y = 0; y < underscore.height && firstInkRow < 0; ++y)
    for (int x = 0; x < underscore.width; ++x)
      if (underscore.pixels[(y * underscore.width + x) * 4 + 3] > 128) firstInkRow = y;
  EXPECT_GE(firstInkRow, 0);
  EXPECT_LT(firstInkRow, underscore.height / 3);
}

TEST(TextRasterTest, BoldLineBreaksWrappingAndEmpty) {
  Rgba8Image regular, bold, twoLines, wrapped, empty;
  ASSERT_TRUE(TextRaster::Rasterize("HEADSHOT", {.pixelSize = 32}, regular));
  ASSERT_TRUE(TextRaster::Rasterize("HEADSHOT", {.pixelSize = 32, .bold = true}, bold));
  EXPECT_GT(bold.width, regular.width);
  ASSERT_TRUE(TextRaster::Rasterize("I'm\nyears old", {.pixelSize = 32}, twoLines));
  EXPECT_GT(twoLines.height, regular.height * 3 / 2);
  ASSERT_TRUE(
      TextRaster::Rasterize("Sorry, No Internet Connection!", {.pixelSize = 32, .wrapWidth = 200}, wrapped));
  EXPECT_LE(wrapped.width, 200);
  EXPECT_GT(wrapped.height, regular.height);
  EXPECT_TRUE(TextRaster::Rasterize("", {}, empty));
  EXPECT_EQ(empty.width, 0);
  EXPECT_TRUE(empty.pixels.empty());
}

TEST(TextRasterTest, MissingFontIsReportedOnceAndGivesNothing) {
  ScopedLogCapture log;
  TextRaster::SetFontFiles("/nonexistent/font.ttf", "/nonexistent/font-bold.ttf");
  Rgba8Image img;
  EXPECT_FALSE(TextRaster::Rasterize("LEVEL 1", {}, img));
  EXPECT_FALSE(TextRaster::Rasterize("LEVEL 2", {}, img));
  EXPECT_EQ(img.width, 0);
  EXPECT_EQ(log.Count("Text: cannot open font '/nonexistent/font.ttf'"), 1);
  // Tests that run later in this process need working paths again, and the success below shows
  // that an earlier failure does not stick.
  TextRaster::SetFontFiles("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                           "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf");
  EXPECT_TRUE(TextRaster::Rasterize("LEVEL 3", {}, img));
  EXPECT_GT(img.width, 0);
}

}  // namespace
}  // namespace engine
