// Glyph outlines kept for every PDF the process writes: see the header for why.
//
// The program defines FT_Load_Glyph itself, so the dynamic linker binds Qt's calls to this definition
// ahead of FreeType's; every call is passed on to FreeType's own function. Only the loads Qt's PDF
// engine makes for a font subset are answered from the cache: an unscaled-size, untransformed,
// outline-only load (FT_LOAD_NO_BITMAP and nothing else). Such a load is first made without hinting, a
// fraction of the cost; the kept hinted outline is handed back only when that unhinted outline is the one
// the cache saw, point for point, so a different font of the same name can never borrow a glyph.
#include "reports/GlyphOutlineCache.h"

#include <dlfcn.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <tuple>
#include <vector>

namespace yearend::reports {
namespace {

// What tells one font apart from another, with the glyph and the size it is loaded at.
using GlyphKey = std::tuple<std::string, std::string, FT_Long, FT_Long, FT_UShort, FT_Pos, FT_Pos, FT_Pos,
                            FT_Pos, FT_Short, FT_Short, FT_Short, FT_UInt, FT_Fixed, FT_Fixed>;

struct KeptGlyph {
  // The glyph as loaded without hinting: the check that a later load is the same glyph of the same font.
  std::vector<FT_Vector> plainPoints;
  std::vector<char> plainTags;
  std::vector<short> contours;
  int plainFlags = 0;
  // What the hinted load left in the glyph slot and Qt reads.
  std::vector<FT_Vector> points;
  std::vector<char> tags;
  int flags = 0;
  FT_Glyph_Metrics metrics{};
  FT_Vector advance{};
  FT_Fixed linearHoriAdvance = 0, linearVertAdvance = 0;
  FT_Pos lsbDelta = 0, rsbDelta = 0;
};

// Distinct glyphs of the fonts the reports use; a bound in case a document pulls in whole scripts.
constexpr size_t kMaxKeptGlyphs = 50000;

std::atomic<bool> cacheOn{true};
std::atomic<std::int64_t> eligibleLoads{0}, keptLoads{0};
std::mutex keptMutex;
std::map<GlyphKey, KeptGlyph> kept;

using LoadGlyphFunction = FT_Error (*)(FT_Face, FT_UInt, FT_Int32);

LoadGlyphFunction FreeTypeLoadGlyph() {
  static const LoadGlyphFunction function = [] {
    auto found = reinterpret_cast<LoadGlyphFunction>(dlsym(RTLD_NEXT, "FT_Load_Glyph"));
    if (!found) {
      std::fputs("yearend: FreeType's FT_Load_Glyph was not found; no text can be drawn.\n", stderr);
      std::abort();
    }
    return found;
  }();
  return function;
}

bool IsSubsetLoad(FT_Face face, FT_Int32 flags) {
  if (flags != FT_LOAD_NO_BITMAP || !FT_IS_SCALABLE(face) || !face->size) return false;
  const FT_Size_Metrics& size = face->size->metrics;
  if (size.x_ppem != face->units_per_EM || size.y_ppem != face->units_per_EM) return false;
  FT_Matrix matrix;
  FT_Vector delta;
  FT_Get_Transform(face, &matrix, &delta);
  return matrix.xx == 0x10000 && matrix.yy == 0x10000 && matrix.xy == 0 && matrix.yx == 0 && delta.x == 0 &&
         delta.y == 0;
}

GlyphKey KeyOf(FT_Face face, FT_UInt glyph) {
  return {face->family_name ? face->family_name : "",
          face->style_name ? face->style_name : "",
          face->face_index,
          face->num_glyphs,
          face->units_per_EM,
          face->bbox.xMin,
          face->bbox.yMin,
          face->bbox.xMax,
          face->bbox.yMax,
          face->ascender,
          face->descender,
          face->max_advance_width,
          glyph,
          face->size->metrics.x_scale,
          face->size->metrics.y_scale};
}

template <typename T>
bool SameItems(const T* items, const std::vector<T>& keptItems) {
  return std::memcmp(items, keptItems.data(), keptItems.size() * sizeof(T)) == 0;
}

bool IsKeptOutline(const FT_Outline& outline, const KeptGlyph& glyph) {
  return static_cast<size_t>(outline.n_points) == glyph.plainPoints.size() &&
         static_cast<size_t>(outline.n_contours) == glyph.contours.size() &&
         outline.flags == glyph.plainFlags && SameItems(outline.points, glyph.plainPoints) &&
         SameItems(outline.tags, glyph.plainTags) && SameItems(outline.contours, glyph.contours);
}

void HandBack(FT_GlyphSlot slot, const KeptGlyph& glyph) {
  std::memcpy(slot->outline.points, glyph.points.data(), glyph.points.size() * sizeof(FT_Vector));
  std::memcpy(slot->outline.tags, glyph.tags.data(), glyph.tags.size());
  slot->outline.flags = glyph.flags;
  slot->metrics = glyph.metrics;
  slot->advance = glyph.advance;
  slot->linearHoriAdvance = glyph.linearHoriAdvance;
  slot->linearVertAdvance = glyph.linearVertAdvance;
  slot->lsb_delta = glyph.lsbDelta;
  slot->rsb_delta = glyph.rsbDelta;
}

KeptGlyph PlainOutlineOf(const FT_Outline& outline) {
  KeptGlyph glyph;
  glyph.plainPoints.assign(outline.points, outline.points + outline.n_points);
  glyph.plainTags.assign(outline.tags, outline.tags + outline.n_points);
  glyph.contours.assign(outline.contours, outline.contours + outline.n_contours);
  glyph.plainFlags = outline.flags;
  return glyph;
}

// Keeps what a hinted load left in the slot, when its outline has the plain load's shape.
bool KeepHinted(FT_GlyphSlot slot, KeptGlyph& glyph) {
  const FT_Outline& outline = slot->outline;
  if (slot->format != FT_GLYPH_FORMAT_OUTLINE ||
      static_cast<size_t>(outline.n_points) != glyph.plainPoints.size() ||
      static_cast<size_t>(outline.n_contours) != glyph.contours.size() ||
      !SameItems(outline.contours, glyph.contours))
    return false;
  glyph.points.assign(outline.points, outline.points + outline.n_points);
  glyph.tags.assign(outline.tags, outline.tags + outline.n_points);
  glyph.flags = outline.flags;
  glyph.metrics = slot->metrics;
  glyph.advance = slot->advance;
  glyph.linearHoriAdvance = slot->linearHoriAdvance;
  glyph.linearVertAdvance = slot->linearVertAdvance;
  glyph.lsbDelta = slot->lsb_delta;
  glyph.rsbDelta = slot->rsb_delta;
  return true;
}

}  // namespace

void LinkGlyphOutlineCache() {}

void UseGlyphOutlineCache(bool on) { cacheOn = on; }

GlyphOutlineCacheCounts GlyphOutlineCacheCountsSoFar() { return {eligibleLoads.load(), keptLoads.load()}; }

}  // namespace yearend::reports

using namespace yearend::reports;

extern "C" FT_Error FT_Load_Glyph(FT_Face face, FT_UInt glyph, FT_Int32 flags) {
  const LoadGlyphFunction load = FreeTypeLoadGlyph();
  if (!cacheOn.load(std::memory_order_relaxed) || !face || !IsSubsetLoad(face, flags))
    return load(face, glyph, flags);
  ++eligibleLoads;
  if (load(face, glyph, flags | FT_LOAD_NO_HINTING) != 0 || face->glyph->format != FT_GLYPH_FORMAT_OUTLINE)
    return load(face, glyph, flags);
  const GlyphKey key = KeyOf(face, glyph);
  {
    std::lock_guard lock(keptMutex);
    if (auto found = kept.find(key);
        found != kept.end() && IsKeptOutline(face->glyph->outline, found->second)) {
      HandBack(face->glyph, found->second);
      ++keptLoads;
      return 0;
    }
  }
  KeptGlyph plain = PlainOutlineOf(face->glyph->outline);
  const FT_Error error = load(face, glyph, flags);
  if (error == 0 && KeepHinted(face->glyph, plain)) {
    std::lock_guard lock(keptMutex);
    if (kept.size() < kMaxKeptGlyphs) kept.insert_or_assign(key, std::move(plain));
  }
  return error;
}
