// `webfling --validate-levels [DIR]`: checks every level file and lists each fault as
// "FILE: FIELD.PATH: reason".
#pragma once

#include "app/command_line.h"

namespace app {

int RunLevelCheck(const Options& options);

}  // namespace app
