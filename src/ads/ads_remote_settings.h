// The ad settings record that the remote configuration can replace, its JSON text, and the cached
// current record behind AdsManager.RemoteSettings with its persisted copy "Remote_AdSettings".
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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

  // What a text may set, in seconds. A delay is never negative; a refresh faster than a second or
  // slower than ten minutes is a mistake, and a huge one once made the banner reload without end.
  struct Range {
    std::int32_t min, max;
  };
  static constexpr Range kDelayRange{0, 3600};   // NextInterstitialDelay
  static constexpr Range kRefreshRange{1, 600};  // BannerRefreshRate, MRecRefreshRate

  // Compact, members in declaration order.
  std::string ToJson() const;
  // A record of defaults with every member present in `text` replacing its default; other names are
  // ignored. No value (and `error` says why) when the text is not a JSON object, nests too deep or a
  // member has the wrong type: such a text must change nothing. A number outside its range refuses the
  // text too, unless `outOfRange` is given: the member then keeps its default and one line naming key
  // and value is added there.
  static std::optional<AdsRemoteSettings> FromJson(std::string_view text, std::string* error = nullptr,
                                                   std::vector<std::string>* outOfRange = nullptr);

  // ---- AdsManager.RemoteSettings ----
  // The ads manager registers its designer-set DefaultAdsSettings here on creation.
  static void SetDefaults(const AdsRemoteSettings& defaults);
  // The cached record; the first read loads "Remote_AdSettings", or stores the defaults' JSON there.
  static AdsRemoteSettings& Get();
  // Replaces the cached record and writes its JSON to "Remote_AdSettings" (saved with the frame).
  static void Set(const AdsRemoteSettings& value);
  // A cloud "AdsSettings" text: empty or at most 2 characters ("{}") is ignored; an unreadable one is
  // logged and ignored; a number out of range takes its default with one error line; otherwise it replaces
  // the whole record through Set. True when it did (the caller then reports it to analytics).
  static bool ApplyCloudText(std::string_view text);
  // Drops the cache (the ads manager is destroyed); the next Get reloads from the store.
  static void DropCache();
  static bool HasCache();
};
