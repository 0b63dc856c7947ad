// The printed forms behind each E-IRAS document kind.
#include "eiras/Generation.h"

namespace yearend::eiras {

std::unique_ptr<DocumentProducer> MakeDocumentProducer(DocumentKind kind, data::Database& db,
                                                       const app::Session& session, Ui& ui) {
  (void)kind;
  (void)db;
  (void)session;
  (void)ui;
  return nullptr;
}

}  // namespace yearend::eiras
