// What FreeType answered, kept for every PDF the process writes.
//
// Qt's PDF engine embeds a subset of each font it used into every document. For each subset it loads
// every glyph again, hinted, at the font's em size, and looks up the glyph of every character from 0 to
// FFFF to map the glyphs back to text. For a run of thousands of one-page documents that is the same
// work thousands of times: about half of an E-IRAS run's processor time. This cache stands between Qt
// and FreeType's FT_Load_Glyph and FT_Get_Char_Index for those calls; a glyph is hinted and a character
// looked up once per font and process, and the documents keep their bytes.
#pragma once

#include <cstdint>

namespace yearend::reports {

struct FreeTypeCacheCounts {
  std::int64_t outlineLoads = 0;        // em-size outline loads the cache could answer
  std::int64_t outlinesKept = 0;        // of those, answered from the cache
  std::int64_t charactersLookedUp = 0;  // characters the cache asked FreeType for
};

// Does nothing: called where reports are drawn, so that every program that draws links the cache in.
void LinkFreeTypeCache();

// Whether this build has the cache (the build option YEAREND_FREETYPE_CACHE, which needs Qt to call a shared
// FreeType 2.11 or later).
bool FreeTypeCacheBuilt();

// On from the start unless YEAREND_FREETYPE_CACHE=0 is set; off, every call goes to FreeType as it was made
// (the tests compare the two).
void UseFreeTypeCache(bool on);

FreeTypeCacheCounts FreeTypeCacheCountsSoFar();

}  // namespace yearend::reports
