// The short Android system message used throughout the services layer. On a phone it goes through the
// Java bridge; on the desktop the bridge keeps it for the window to draw. Main thread.
#pragma once

#include <string>

class MobileToast {
 public:
  // A failure (no bridge, no activity, an exception on the Java side) is logged and swallowed: no toast.
  static void Show(const std::string& message, bool isLong);
};
