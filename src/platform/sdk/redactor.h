// Keys, tokens, ad-unit identifiers and the advertising identifier must never reach a log or the event
// journal in the clear. Whoever loads such a value registers it here; every line written by the
// services layer's logs and by the simulators passes through Redact() first. Any thread.
#pragma once

#include <string>
#include <string_view>

namespace sdk {

class Redactor {
 public:
  // Values shorter than four characters are not registered: masking them would mangle ordinary text.
  static void AddSecret(std::string_view secret);
  static void Clear();
  // The masked form of one secret: all but its last four characters replaced by '*', at least four
  // stars, so neither the value nor its length leaks ("****************7890").
  static std::string Mask(std::string_view secret);
  // `text` with every registered secret replaced by its masked form.
  static std::string Redact(std::string_view text);
  static bool HasSecrets();
};

}  // namespace sdk
