// The ad settings record that the remote configuration can replace, its JSON text, and the cached
// current record behind AdsManager.RemoteSettings with its persisted copy "Remote_AdSettings".
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

struct AdsRemoteSettings {
  static constexpr const char* kStoreKey = "Remote_AdSettings";

  bool ShowInternetPopup = true;
  bool UseInAppReviewSDK = true;
  bool ShowFakeRatingPanel = true;
  bool UseAdmobSDK = true;
  bool UseAdmobAppopen = true;
  bool UseAdmobCollapsible = true;
  std::int32_t NextInterstitialDelay = 10;
  std::int32_t BannerRefreshRate = 10;
  std::int32_t MRecRefreshRate = 10;

  bool operator==(const AdsRemoteSettings&) const = default;

  // Compact, members in declaration order.
  std::string ToJson() const;
  // A record of defaults with every member present in `text` replacing its default; other names are
  // ignored. No value (and `error` says why) when the text is not a JSON object or a member has the
  // wrong type: such a text must change nothing.
  static std::optional<AdsRemoteSettings> FromJson(std::string_view text, std::string* error = nullptr);

  // ---- AdsManager.RemoteSettings ----
  // The ads manager registers its designer-set DefaultAdsSettings here on creation.
  static void SetDefaults(const AdsRemoteSettings& defaults);
  // The cached record; the first read loads "Remote_AdSettings", or stores the defaults' JSON there.
  static AdsRemoteSettings& Get();
  // Replaces the cached record and writes its JSON to "Remote_AdSettings" (saved with the frame).
  static void Set(const AdsRemoteSettings& value);
  // A cloud "AdsSettings" text: empty or at most 2 characters ("{}") is ignored; an unreadable one is
  // logged and ignored; otherwise it replaces the whole record through Set. True when it did (the
  // caller then reports it to analytics).
  static bool ApplyCloudText(std::string_view text);
  // Drops the cache (the ads manager is destroyed); the next Get reloads from the store.
  static void DropCache();
  static bool HasCache();
};
