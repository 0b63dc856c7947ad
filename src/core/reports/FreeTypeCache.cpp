// What FreeType answered, kept for every PDF the process writes: see the header for why.
//
// The program defines FT_Load_Glyph and FT_Get_Char_Index itself, so the dynamic linker binds Qt's calls
// to these definitions ahead of FreeType's; every call the cache cannot answer goes on to FreeType's own
// function. A font is known by what identifies its file (names, glyph count, metrics, the character map
// in use and the checksum of the whole file that its 'head' table holds), never by the address of the
// FreeType face alone, which a later font may reuse.
//
// Glyphs: only the loads Qt's PDF engine makes for a font subset are answered, an em-size,
// untransformed, outline-only load (FT_LOAD_NO_BITMAP and nothing else). Such a load is first made
// without hinting, a fraction of the cost; the kept hinted outline is handed back only when that plain
// outline is the one the cache saw, point for point.
// Characters: the glyph of each character below 10000 (hex) in the face's current character map.
#include "reports/FreeTypeCache.h"

#if YEAREND_FREETYPE_CACHE

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H
#include FT_TRUETYPE_TAGS_H

#include <array>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <tuple>
#include <vector>

#include "common/platform/Symbols.h"

namespace yearend::reports {
namespace {

using FontIdentity = std::tuple<std::string, std::string, FT_Long, FT_Long, FT_UShort, FT_Pos, FT_Pos, FT_Pos,
                                FT_Pos, FT_Short, FT_Short, FT_Short, int, int, int, std::uint32_t>;

struct KeptGlyph {
  // The glyph as loaded without hinting: the check that a later load is the same glyph.
  std::vector<FT_Vector> plainPoints;
  std::vector<char> plainTags;
  std::vector<short> contours;
  int plainFlags = 0;
  // What the hinted load left in the glyph slot.
  std::vector<FT_Vector> points;
  std::vector<char> tags;
  int flags = 0;
  FT_Glyph_Metrics metrics{};
  FT_Vector advance{};
  FT_Fixed linearHoriAdvance = 0, linearVertAdvance = 0;
  FT_Pos lsbDelta = 0, rsbDelta = 0;
};

constexpr FT_ULong kKeptCharacters = 0x10000;
// Glyph numbers are 16 bits in these fonts, and a font of 65,535 glyphs has no glyph 65,535.
constexpr std::uint16_t kNotLookedUp = 0xFFFF;
// Distinct glyphs kept per font; a bound in case a document pulls in whole scripts.
constexpr size_t kMaxKeptGlyphs = 20000;

struct KnownFont {
  KnownFont() {
    for (auto& glyph : glyphOfCharacter) glyph.store(kNotLookedUp, std::memory_order_relaxed);
  }
  std::array<std::atomic<std::uint16_t>, kKeptCharacters> glyphOfCharacter;
  std::mutex outlinesMutex;
  std::map<std::tuple<FT_UInt, FT_Fixed, FT_Fixed>, KeptGlyph> outlines;
};

// YEAREND_FREETYPE_CACHE=0 sends every call straight on to FreeType.
bool CacheWanted() {
  const char* wanted = std::getenv("YEAREND_FREETYPE_CACHE");
  return !wanted || std::string(wanted) != "0";
}
std::atomic<bool> cacheOn{CacheWanted()};
// Counted where FreeType is called anyway: a count on every kept character would cost more than the lookup.
std::atomic<std::int64_t> outlineLoads{0}, outlinesKept{0}, charactersLookedUp{0};
std::mutex fontsMutex;
std::map<FontIdentity, std::unique_ptr<KnownFont>> knownFonts;

// FreeType's own function: the next definition after this program's, else the one of the shared library
// opened by name; nullptr when neither is there (a FreeType linked into Qt never calls these definitions).
template <typename Function>
Function FreeTypeFunction(const char* name) {
  if (auto found = reinterpret_cast<Function>(platform::NextDefinitionOf(name, "libfreetype.so.6"))) return found;
  std::fprintf(stderr, "yearend: FreeType's %s was not found; texts drawn through it are left out.\n", name);
  return nullptr;
}

using LoadGlyphFunction = FT_Error (*)(FT_Face, FT_UInt, FT_Int32);
using CharIndexFunction = FT_UInt (*)(FT_Face, FT_ULong);

LoadGlyphFunction FreeTypeLoadGlyph() {
  static const auto function = FreeTypeFunction<LoadGlyphFunction>("FT_Load_Glyph");
  return function;
}

CharIndexFunction FreeTypeCharIndex() {
  static const auto function = FreeTypeFunction<CharIndexFunction>("FT_Get_Char_Index");
  return function;
}

// The checksum of the whole font file, from its 'head' table (0 for fonts without one).
std::uint32_t FileChecksumOf(FT_Face face) {
  if (!FT_IS_SFNT(face)) return 0;
  unsigned char bytes[4] = {};
  FT_ULong length = sizeof bytes;
  if (FT_Load_Sfnt_Table(face, TTAG_head, 8, bytes, &length) != 0) return 0;
  return std::uint32_t{bytes[0]} << 24 | std::uint32_t{bytes[1]} << 16 | std::uint32_t{bytes[2]} << 8 |
         bytes[3];
}

FontIdentity IdentityOf(FT_Face face) {
  const FT_CharMap charmap = face->charmap;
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
          charmap ? static_cast<int>(charmap->encoding) : -1,
          charmap ? charmap->platform_id : -1,
          charmap ? charmap->encoding_id : -1,
          FileChecksumOf(face)};
}

// The font behind a face. Each thread remembers the last faces it asked for, with what would change if
// the face were replaced or its character map switched, so that the identity is read once per face.
struct RecentFace {
  FT_Face face = nullptr;
  FT_CharMap charmap = nullptr;
  const char* family = nullptr;
  FT_Long glyphs = 0;
  KnownFont* font = nullptr;

  bool is(FT_Face other) const {
    return face == other && charmap == other->charmap && family == other->family_name &&
           glyphs == other->num_glyphs;
  }
};

// Asked for every character of every subset: the program's own thread storage, reached without a call.
thread_local RecentFace lastFace __attribute__((tls_model("initial-exec")));

[[gnu::noinline]] KnownFont& FontOfAnotherFace(FT_Face face) {
  thread_local std::array<RecentFace, 4> recent;
  thread_local size_t next = 0;
  for (const RecentFace& known : recent)
    if (known.is(face)) {
      lastFace = known;
      return *known.font;
    }
  FontIdentity identity = IdentityOf(face);
  KnownFont* font;
  {
    std::lock_guard lock(fontsMutex);
    auto& slot = knownFonts[std::move(identity)];
    if (!slot) slot = std::make_unique<KnownFont>();
    font = slot.get();
  }
  lastFace = recent[next] = {face, face->charmap, face->family_name, face->num_glyphs, font};
  next = (next + 1) % recent.size();
  return *font;
}

inline KnownFont& FontOf(FT_Face face) {
  return lastFace.is(face) ? *lastFace.font : FontOfAnotherFace(face);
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

FT_Error LoadGlyph(FT_Face face, FT_UInt glyph, FT_Int32 flags) {
  const LoadGlyphFunction load = FreeTypeLoadGlyph();
  if (!load) return FT_Err_Unimplemented_Feature;
  if (!cacheOn.load(std::memory_order_relaxed) || !face || !IsSubsetLoad(face, flags))
    return load(face, glyph, flags);
  ++outlineLoads;
  if (load(face, glyph, flags | FT_LOAD_NO_HINTING) != 0 || face->glyph->format != FT_GLYPH_FORMAT_OUTLINE)
    return load(face, glyph, flags);
  KnownFont& font = FontOf(face);
  const auto key = std::make_tuple(glyph, face->size->metrics.x_scale, face->size->metrics.y_scale);
  {
    std::lock_guard lock(font.outlinesMutex);
    if (auto found = font.outlines.find(key);
        found != font.outlines.end() && IsKeptOutline(face->glyph->outline, found->second)) {
      HandBack(face->glyph, found->second);
      ++outlinesKept;
      return 0;
    }
  }
  KeptGlyph plain = PlainOutlineOf(face->glyph->outline);
  const FT_Error error = load(face, glyph, flags);
  if (error == 0 && KeepHinted(face->glyph, plain)) {
    std::lock_guard lock(font.outlinesMutex);
    if (font.outlines.size() < kMaxKeptGlyphs) font.outlines.insert_or_assign(key, std::move(plain));
  }
  return error;
}

FT_UInt CharIndex(FT_Face face, FT_ULong character) {
  const CharIndexFunction lookUp = FreeTypeCharIndex();
  if (!lookUp) return 0;  // the missing glyph
  if (!cacheOn.load(std::memory_order_relaxed) || !face || !face->charmap || character >= kKeptCharacters ||
      face->num_glyphs > kNotLookedUp)
    return lookUp(face, character);
  std::atomic<std::uint16_t>& kept = FontOf(face).glyphOfCharacter[character];
  const std::uint16_t glyph = kept.load(std::memory_order_relaxed);
  if (glyph != kNotLookedUp) return glyph;
  ++charactersLookedUp;
  const FT_UInt found = lookUp(face, character);
  if (found < kNotLookedUp) kept.store(static_cast<std::uint16_t>(found), std::memory_order_relaxed);
  return found;
}

}  // namespace

void LinkFreeTypeCache() {}

bool FreeTypeCacheBuilt() { return true; }

void UseFreeTypeCache(bool on) { cacheOn = on; }

FreeTypeCacheCounts FreeTypeCacheCountsSoFar() {
  return {outlineLoads.load(), outlinesKept.load(), charactersLookedUp.load()};
}

}  // namespace yearend::reports

extern "C" FT_Error FT_Load_Glyph(FT_Face face, FT_UInt glyph, FT_Int32 flags) {
  return yearend::reports::LoadGlyph(face, glyph, flags);
}

extern "C" FT_UInt FT_Get_Char_Index(FT_Face face, FT_ULong character) {
  return yearend::reports::CharIndex(face, character);
}

#else  // built without the cache: Qt's calls go to FreeType as they are made

namespace yearend::reports {

void LinkFreeTypeCache() {}
bool FreeTypeCacheBuilt() { return false; }
void UseFreeTypeCache(bool) {}
FreeTypeCacheCounts FreeTypeCacheCountsSoFar() { return {}; }

}  // namespace yearend::reports

#endif
