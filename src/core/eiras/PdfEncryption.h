// Encrypts a PDF in memory for one employee: AES-256 (revision 6), the employee's mail password opens it,
// printing is allowed and everything else denied. The owner password is random for each document and
// kept nowhere, so no shared password opens every employee's file.
#pragma once

#include <string>

namespace yearend::eiras {

// Returns the encrypted document; throws EirasError when the bytes are not a readable PDF or qpdf fails.
// An empty user password gives a file that opens without a password but keeps the restrictions.
std::string EncryptPdf(const std::string& pdf, const std::string& userPassword);

}  // namespace yearend::eiras
