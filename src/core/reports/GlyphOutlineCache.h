// Glyph outlines kept for every PDF the process writes.
//
// Qt's PDF engine embeds a subset of each font it used into every document, and loads each glyph of that
// subset again, hinted, at the font's em size. For a run of thousands of one-page documents that repeats
// the same glyph programs thousands of times (a third of an E-IRAS run's processor time). This cache
// stands between Qt and FreeType's FT_Load_Glyph for exactly those loads: a glyph is hinted once per
// process and its outline handed back for later loads, so the documents keep their bytes.
#pragma once

#include <cstdint>

namespace yearend::reports {

struct GlyphOutlineCacheCounts {
  std::int64_t loads = 0;  // em-size outline loads the cache could answer
  std::int64_t kept = 0;   // of those, answered from the cache
};

// Does nothing: called where reports are drawn, so that every program that draws links the cache in.
void LinkGlyphOutlineCache();

// On from the start; off, every load goes to FreeType as it asks (the tests compare the two).
void UseGlyphOutlineCache(bool on);

GlyphOutlineCacheCounts GlyphOutlineCacheCountsSoFar();

}  // namespace yearend::reports
