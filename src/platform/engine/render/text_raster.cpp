/*
 * Rasterises text through SDL_ttf, holding one font slot per style in static state that lasts
 * between calls. Rasterize gets its font from FontFor, which starts SDL_ttf and opens the file on
 * first use, and later only changes the size. The rendered surface is brought to ARGB8888, then
 * copied into the image bottom row first with only its alpha kept. Failures are remembered in the
 * state until CloseSlot or Shutdown clears them.
 */
#include "platform/engine/render/text_raster.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <cstring>

#include "platform/engine/core/resources.h"
#include "platform/engine/log/log.h"
#include "platform/engine/sdl/asset_file.h"

namespace engine {
namespace {

// `path` is an asset path ("fonts/DejaVuSans.ttf", read through Resources under the asset root, as on a
// phone or in the page) or an absolute file (a test's own font). SDL_ttf reads the face from `bytes`
// for as long as the font is open.
struct FontSlot {
  std::string path;
  std::string bytes;
  TTF_Font* font = nullptr;
  int size = 0;
  bool failed = false;  // logged once; retried only after SetFontFiles
};

struct RasterState {
  bool ttfReady = false;
  bool ttfFailed = false;
  FontSlot regular{.path = "fonts/DejaVuSans.ttf", .bytes = {}};
  FontSlot bold{.path = "fonts/DejaVuSans-Bold.ttf", .bytes = {}};
  std::string scratch;  // NUL-terminated copy of the text for SDL_ttf
};

RasterState& State() {
  static RasterState state;
  return state;
}

// The font goes first because it still reads from the bytes. Clearing the failed mark lets the
// next use try the file again; the path stays, so the slot can reopen.
void CloseSlot(FontSlot& slot) {
  if (slot.font) TTF_CloseFont(slot.font);
  slot.font = nullptr;
  slot.bytes.clear();
  slot.size = 0;
  slot.failed = false;
}

TTF_Font* OpenSlot(FontSlot& slot, int size) {
  std::optional<std::string> bytes = !slot.path.empty() && slot.path.front() == '/'
                                         ? ReadAssetFile(slot.path)
                                         : Resources::ReadText(slot.path);
  if (!bytes) {
    Log::Error("Text: cannot open font '" + slot.path + "': the file cannot be read");
    return nullptr;
  }
  // The bytes must sit in the slot before SDL gets a pointer to them, and must not change while
  // the font is open.
  slot.bytes = std::move(*bytes);
  SDL_RWops* rw = SDL_RWFromConstMem(slot.bytes.data(), static_cast<int>(slot.bytes.size()));
  // The 1 hands the stream over to SDL_ttf, which closes it with the font and also when opening
  // fails, so it is not freed here.
  TTF_Font* font = rw ? TTF_OpenFontRW(rw, 1, size) : nullptr;
  if (!font) {
    Log::Error("Text: cannot open font '" + slot.path + "': " + TTF_GetError());
    slot.bytes.clear();
  }
  return font;
}

TTF_Font* FontFor(bool bold, int size) {
  RasterState& st = State();
  if (!st.ttfReady) {
    if (st.ttfFailed) return nullptr;
    if (TTF_Init() != 0) {
      st.ttfFailed = true;
      Log::Error(std::string("Text: cannot start SDL_ttf: ") + TTF_GetError());
      return nullptr;
    }
    st.ttfReady = true;
  }
  FontSlot& slot = bold ? st.bold : st.regular;
  // A file that failed to open is not read again for each string, which also keeps the error to
  // one log line.
  if (slot.failed) return nullptr;
  if (!slot.font) {
    slot.font = OpenSlot(slot, size);
    if (!slot.font) {
      slot.failed = true;
      return nullptr;
    }
    slot.size = size;
  } else if (slot.size != size) {
    // A failed resize leaves the font open and the recorded size unchanged, so the next call that
    // needs another size tries again, unlike a failed open.
    if (TTF_SetFontSize(slot.font, size) != 0) {
      Log::Error(std::string("Text: cannot resize font: ") + TTF_GetError());
      return nullptr;
    }
    slot.size = size;
  }
  return slot.font;
}

void MakeEmpty(Rgba8Image& out) {
  out.width = 0;
  out.height = 0;
  out.pixels.clear();
  ++out.version;
}

}  // namespace

bool TextRaster::Rasterize(std::string_view utf8, const TextRasterOptions& options, Rgba8Image& out) {
  const int size = std::clamp(options.pixelSize, kMinPixelSize, kMaxPixelSize);
  TTF_Font* font = FontFor(options.bold, size);
  if (!font) {
    MakeEmpty(out);
    return false;
  }
  RasterState& st = State();
  // SDL_ttf needs a terminating NUL, which a string_view does not promise. The shared string keeps
  // its capacity between calls.
  st.scratch.assign(utf8.data(), utf8.size());
  // SDL_ttf stops at the first NUL; a string of only line breaks has no pixels either.
  if (st.scratch.find_first_not_of("\n\r", 0) == std::string::npos || st.scratch[0] == '\0') {
    MakeEmpty(out);
    return true;
  }
  // The alignment stays on the font, which all calls of a style share, so it is set each time
  // rather than inherited from the previous text.
  switch (options.lineAlign) {
    case TextLineAlign::Left:
      TTF_SetFontWrappedAlign(font, TTF_WRAPPED_ALIGN_LEFT);
      break;
    case TextLineAlign::Center:
      TTF_SetFontWrappedAlign(font, TTF_WRAPPED_ALIGN_CENTER);
      break;
    case TextLineAlign::Right:
      TTF_SetFontWrappedAlign(font, TTF_WRAPPED_ALIGN_RIGHT);
      break;
  }
  const SDL_Color white{255, 255, 255, 255};
  // A negative wrap width becomes 0 first; cast straight to Uint32 it would turn into a huge
  // width.
  SDL_Surface* surface = TTF_RenderUTF8_Blended_Wrapped(font, st.scratch.c_str(), white,
                                                        static_cast<Uint32>(std::max(0, options.wrapWidth)));
  if (!surface) {
    // Text made only of characters without width (spaces) renders as nothing.
    MakeEmpty(out);
    return true;
  }
  SDL_Surface* argb = surface;
  if (surface->format->format != SDL_PIXELFORMAT_ARGB8888) {
    argb = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
    // Freed before the result is checked, so the source surface is released on both paths.
    SDL_FreeSurface(surface);
    if (!argb) {
      Log::Error(std::string("Text: cannot convert glyph surface: ") + SDL_GetError());
      MakeEmpty(out);
      return false;
    }
  }
  if (SDL_MUSTLOCK(argb)) SDL_LockSurface(argb);
  out.width = argb->w;
  out.height = argb->h;
  out.pixels.resize(static_cast<std::size_t>(out.width) * out.height * 4);
  for (int row = 0; row < out.height; ++row) {
    // SDL rows run top to bottom, ours bottom to top.
    const auto* src =
        reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(argb->pixels) + row * argb->pitch);
    // Source rows advance by the pitch, which may include padding, while ours are packed. In an
    // image 3 rows high, source row 0 lands in row 2.
    std::uint8_t* dst = out.pixels.data() + static_cast<std::size_t>(out.height - 1 - row) * out.width * 4;
    for (int x = 0; x < out.width; ++x) {
      dst[x * 4 + 0] = 255;
      dst[x * 4 + 1] = 255;
      dst[x * 4 + 2] = 255;
      // Alpha is the top byte of an ARGB8888 value: 0x80FFFFFF gives 128.
      dst[x * 4 + 3] = static_cast<std::uint8_t>(src[x] >> 24);
    }
  }
  if (SDL_MUSTLOCK(argb)) SDL_UnlockSurface(argb);
  SDL_FreeSurface(argb);
  // MakeEmpty raises the version too, so each call changes it exactly once, whether it succeeds or
  // fails.
  ++out.version;
  return true;
}

void TextRaster::SetFontFiles(std::string regular, std::string bold) {
  RasterState& st = State();
  CloseSlot(st.regular);
  CloseSlot(st.bold);
  st.regular.path = std::move(regular);
  st.bold.path = std::move(bold);
}

// Fonts have to close before TTF_Quit, which runs only if TTF_Init succeeded. Font paths survive,
// and a failed start may be tried again.
void TextRaster::Shutdown() {
  RasterState& st = State();
  CloseSlot(st.regular);
  CloseSlot(st.bold);
  if (st.ttfReady) TTF_Quit();
  st.ttfReady = false;
  st.ttfFailed = false;
}

}  // namespace engine
