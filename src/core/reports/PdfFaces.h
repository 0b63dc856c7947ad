// The faces of form pages laid under their values: each face is a one-page PDF drawn once, placed in the
// document as a form XObject that every page with that face draws before its own content.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace yearend::reports {

// Takes the bytes of a PDF as they are written.
using PdfSink = std::function<void(std::string_view)>;

// Writes `values` into `write` with page i drawn over faces[faceOf[i]] (none when faceOf[i] < 0). Each face
// is a PDF whose first page is the size of the pages it goes under. The streams of both are copied as they
// are, never compressed again. Throws ReportError when a PDF cannot be read.
void LayFacesUnder(std::string_view values, const std::vector<std::shared_ptr<const std::string>>& faces,
                   const std::vector<int>& faceOf, const PdfSink& write);
// The same with `values` in a file, for documents too long to hold in memory twice.
void LayFacesUnderFile(const std::string& values, const std::vector<std::shared_ptr<const std::string>>& faces,
                       const std::vector<int>& faceOf, const PdfSink& write);

}  // namespace yearend::reports
