// Connects the game flow's services seam to the real services: the ads manager (banner, interstitials,
// rewarded ads, its review prompt), analytics, and the system browser through the Android bridge.
// Called once by the application at start-up; tests leave it alone and fill the seam themselves.
#pragma once

#include <string>

void WireServicesLink(const std::string& packageIdentifier);
