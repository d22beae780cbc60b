// Recordings handed to --replay: reading one never crashes, and a recording that reads is played on a
// screen of a size the input picks (the replay scales what it plays) without crashing either.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/engine/input/input_recording.h"
#include "platform/engine/input/input_system.h"
#include "platform/engine/log/log.h"
#include "platform/engine/render/screen.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static bool quiet = [] {
    engine::Log::RemoveAllSinks();
    return true;
  }();
  (void)quiet;
  FuzzedDataProvider in(data, size);
  const int width = in.ConsumeIntegralInRange(1, 5000);
  const int height = in.ConsumeIntegralInRange(1, 5000);
  const std::string text = in.ConsumeRemainingBytesAsString();
  std::string error;
  auto recording = engine::InputRecording::FromText(text, "fuzz.rec", &error);
  if (!recording) return 0;
  (void)recording->ToText();
  // Frame numbers may be huge: play only the first few frames.
  engine::Screen::SetNativeSize(width, height);
  engine::InputSystem input;
  input.StartReplay(std::make_shared<const engine::InputRecording>(std::move(*recording)));
  for (int f = 0; f < 8 && !input.replayFinished(); ++f) input.Latch(1.0f / 60);
  engine::Screen::Reset();
  return 0;
}
