// The text in these tests is drawn with the fonts shipped in the assets (assets/fonts, copied there at
// build time), which the text raster reads under the asset root: every test of a folder that includes
// this from one of its files starts with the root at the source tree's assets.
#pragma once

#include <gtest/gtest.h>

#include "platform/engine/core/resources.h"

namespace testing_support {

class ShippedAssets : public ::testing::Environment {
 public:
  void SetUp() override { engine::Resources::SetRoot(WEBFLING_ASSET_DIR); }
};

}  // namespace testing_support
