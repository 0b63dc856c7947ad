// PDF encryption through qpdf, never touching the disk.
#include "eiras/PdfEncryption.h"

#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFWriter.hh>

#include <exception>

#include "eiras/EirasError.h"
#include "eiras/SecureRandom.h"

namespace yearend::eiras {

std::string EncryptPdf(const std::string& pdf, const std::string& userPassword) {
  // Checked before qpdf so an empty document gets its own message.
  if (pdf.empty()) throw EirasError("The document is empty.");
  try {
    QPDF document;
    document.setSuppressWarnings(true);
    document.processMemoryFile("document", pdf.data(), pdf.size());
    QPDFWriter writer(document);
    writer.setOutputMemory();
    // A fresh random owner password is made on every call; it is neither returned nor stored.
    const std::string ownerPassword = RandomHex(24);
    // Every permission is false except printing (qpdf_r3p_full), and the metadata is encrypted as
    // well.
    writer.setR6EncryptionParameters(userPassword.c_str(), ownerPassword.c_str(), /*accessibility*/ false,
                                     /*extract*/ false, /*assemble*/ false, /*annotate and form*/ false,
                                     /*form filling*/ false, /*modify other*/ false, qpdf_r3p_full,
                                     /*encrypt metadata*/ true);
    writer.write();
    std::shared_ptr<Buffer> out = writer.getBufferSharedPointer();
    return std::string(reinterpret_cast<const char*>(out->getBuffer()), out->getSize());
  } catch (const std::exception& e) {
    throw EirasError(std::string("The PDF could not be encrypted: ") + e.what());
  }
}

}  // namespace yearend::eiras
