/*
 * Hands the shipped-assets environment to GoogleTest during static initialisation, before main
 * starts.
 */
#include "support/shipped_assets.h"

namespace {
[[maybe_unused]] ::testing::Environment* const kShippedAssets =
    ::testing::AddGlobalTestEnvironment(new testing_support::ShippedAssets);
}  // namespace
