// Faces laid under pages with qpdf, the streams copied as Qt's PDF engine compressed them.
#include "reports/PdfFaces.h"

#include <qpdf/Pipeline.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <exception>

#include "reports/Report.h"

namespace yearend::reports {

namespace {

class SinkPipeline : public Pipeline {
 public:
  explicit SinkPipeline(const PdfSink& sink) : Pipeline("pdf", nullptr), sink_(sink) {}
  void write(unsigned char const* data, size_t size) override {
    sink_(std::string_view(reinterpret_cast<const char*>(data), size));
  }
  void finish() override {}

 private:
  const PdfSink& sink_;
};

// The first page of `face` as a form XObject of `into`, its content stream taken as it is compressed.
QPDFObjectHandle FaceXObject(QPDF& face, QPDF& into) {
  QPDFObjectHandle page = face.getAllPages().at(0);
  QPDFObjectHandle contents = page.getKey("/Contents");
  // Qt writes a page's content as one stream; other content is taken as qpdf joins it, uncompressed.
  if (!contents.isStream()) return into.copyForeignObject(QPDFPageObjectHelper(page).getFormXObjectForPage(false));
  QPDFObjectHandle form = QPDFObjectHandle::newStream(&face);
  std::shared_ptr<Buffer> raw = contents.getRawStreamData();
  form.replaceStreamData(std::string(reinterpret_cast<const char*>(raw->getBuffer()), raw->getSize()),
                         contents.getDict().getKey("/Filter"), contents.getDict().getKey("/DecodeParms"));
  QPDFObjectHandle formDict = form.getDict();
  formDict.replaceKey("/Type", QPDFObjectHandle::newName("/XObject"));
  formDict.replaceKey("/Subtype", QPDFObjectHandle::newName("/Form"));
  formDict.replaceKey("/BBox", QPDFObjectHandle::newFromRectangle(
                                   QPDFPageObjectHelper(page).getMediaBox().getArrayAsRectangle()));
  QPDFObjectHandle resources = QPDFPageObjectHelper(page).getAttribute("/Resources", false);
  if (!resources.isIndirect()) resources = face.makeIndirectObject(resources);
  formDict.replaceKey("/Resources", resources);
  return into.copyForeignObject(form);
}

}  // namespace

namespace {

void LayFacesUnder(const std::function<void(QPDF&)>& read,
                   const std::vector<std::shared_ptr<const std::string>>& faces, const std::vector<int>& faceOf,
                   const PdfSink& write) {
  try {
    QPDF document;
    document.setSuppressWarnings(true);
    read(document);
    // The face documents stay open until the document is written: their streams are copied then.
    std::vector<std::unique_ptr<QPDF>> faceDocuments;
    std::vector<QPDFObjectHandle> forms;  // per face: its form XObject
    std::vector<QPDFObjectHandle> draws;  // and the content stream that draws it
    std::vector<std::string> names;
    for (std::size_t i = 0; i < faces.size(); ++i) {
      auto& face = faceDocuments.emplace_back(std::make_unique<QPDF>());
      face->setSuppressWarnings(true);
      face->processMemoryFile("face", faces[i]->data(), faces[i]->size());
      forms.push_back(FaceXObject(*face, document));
      names.push_back("/YearEndFace" + std::to_string(i));
      // Drawn in the page's own space, with the graphics state given back for the page's content.
      draws.push_back(document.makeIndirectObject(
          QPDFObjectHandle::newStream(&document, "q " + names.back() + " Do Q\n")));
    }
    std::vector<QPDFObjectHandle> pages = document.getAllPages();
    for (std::size_t i = 0; i < pages.size() && i < faceOf.size(); ++i) {
      if (faceOf[i] < 0) continue;
      const auto face = static_cast<std::size_t>(faceOf[i]);
      QPDFPageObjectHelper page(pages[i]);
      // Qt's pages share one resource dictionary: the faces are named in it once for all of them.
      QPDFObjectHandle resources = page.getAttribute("/Resources", false);
      if (!resources.hasKey("/XObject")) resources.replaceKey("/XObject", QPDFObjectHandle::newDictionary());
      resources.getKey("/XObject").replaceKey(names[face], forms[face]);
      page.addPageContents(draws[face], true);
    }
    SinkPipeline sink(write);
    QPDFWriter writer(document);
    writer.setOutputPipeline(&sink);
    // Every stream is written as it was read: Qt compressed them, and the few added here are short.
    writer.setDecodeLevel(qpdf_dl_none);
    writer.setCompressStreams(false);
    writer.setDeterministicID(true);
    writer.write();
  } catch (const yearend::Error&) {
    throw;
  } catch (const std::exception& e) {
    throw ReportError(std::string("The PDF could not be put together: ") + e.what());
  }
}

}  // namespace

void LayFacesUnder(std::string_view values, const std::vector<std::shared_ptr<const std::string>>& faces,
                   const std::vector<int>& faceOf, const PdfSink& write) {
  LayFacesUnder([values](QPDF& document) { document.processMemoryFile("values", values.data(), values.size()); },
                faces, faceOf, write);
}

void LayFacesUnderFile(const std::string& values, const std::vector<std::shared_ptr<const std::string>>& faces,
                       const std::vector<int>& faceOf, const PdfSink& write) {
  LayFacesUnder([&values](QPDF& document) { document.processFile(values.c_str()); }, faces, faceOf, write);
}

}  // namespace yearend::reports
