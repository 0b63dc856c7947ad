// The store, the attachment names, the merge, mail passwords and PDF encryption.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "eiras/EirasError.h"
#include "eiras/MailMerge.h"
#include "eiras/PdfEncryption.h"
#include "eiras/SecureRandom.h"
#include "eiras/EirasCompany.h"
#include "support/MissingTool.h"

namespace yearend::eiras {
namespace {

namespace fs = std::filesystem;
using testing::RunProgram;

class DocumentsTest : public EirasCompany {};

// The fixture has already stored IR8A and pay history for E001, plus Appendix 8B. Putting IR8A
// again must replace its bytes, not add a fourth row.
TEST_F(DocumentsTest, GeneratingTheSameKindTwiceKeepsOneRowWithTheNewBytes) {
  DocumentStore store(company.db());
  store.Put("E001", "2009", DocumentKind::Ir8a, "MASTER", "second");
  auto documents = store.Documents("E001", "2009");
  ASSERT_EQ(documents.size(), 3u);  // IR8A, pay history, Appendix 8B in key order
  EXPECT_EQ(documents[0].kind, DocumentKind::Ir8a);
  EXPECT_EQ(documents[0].bytes, "second");
  EXPECT_EQ(documents[1].kind, DocumentKind::PayHistory);
  EXPECT_EQ(documents[2].kind, DocumentKind::Appendix8b);
  // A Put with an empty employee code is accepted. RemoveRowsWithoutCode is expected to return how
  // many such rows it deleted: here just the one added on this line.
  store.Put("", "2009", DocumentKind::Ir8a, "MASTER", "no code");
  EXPECT_EQ(store.RemoveRowsWithoutCode(), 1);
}

TEST_F(DocumentsTest, AttachmentNamesUseTheCleanedCodeAndDifferForEveryKind) {
  // The slash is dropped from the code, so "E/001" becomes "E001" ahead of the kind's suffix.
  EXPECT_EQ(AttachmentName("E/001", DocumentKind::Ir8a), "E001IR8A.pdf");
  // Dots and slashes are both stripped, leaving only "etcx" before the suffix, so the resulting
  // name carries no path parts.
  EXPECT_EQ(AttachmentName("../../etc/x", DocumentKind::Ir8s), "etcxIR8S.pdf");
  // Appendix 8A's suffix is the word "Appendix", unlike the abbreviated suffixes of the other
  // kinds.
  EXPECT_EQ(AttachmentName("E1", DocumentKind::Appendix8a), "E1Appendix.pdf");
  std::set<std::string> names;
  // Builds one name per kind for a single code. The set collapses duplicates, so the size check
  // below fails if any two kinds map to the same file name.
  for (const KindInfo& k : AllKinds()) names.insert(AttachmentName("E1", k.kind));
  EXPECT_EQ(names.size(), AllKinds().size()) << "pay history and Appendix 8B once shared a name";
}

TEST(MailMergeTest, ReplacesEveryPlaceholderInMemory) {
  MergeValues v;
  v.name = "Mary O'Neil";
  v.empNo = "E001";
  v.mailPassword = "0042'; DROP TABLE EMPLOYEE; --";
  v.today = Date::FromYmd(2010, 2, 5);
  // Every occurrence of a placeholder is replaced, and the apostrophe and SQL-like text pass
  // through verbatim. $DATEFORMAT$ renders today as a two-digit day, the full month name and the
  // year: 2010-02-05 gives "05 February 2010".
  EXPECT_EQ(MergeTemplate("$EMPLOYEE_NAME$ / $EMPLOYEE_NAME$ $DATEFORMAT$ $MAIL_PASSWORD$", v),
            "Mary O'Neil / Mary O'Neil 05 February 2010 0042'; DROP TABLE EMPLOYEE; --");
  // A value is never read again as a placeholder: a name cannot pull the password into a document mail.
  v.name = "$MAIL_PASSWORD$";
  // The merged name is not scanned again, so the literal "$MAIL_PASSWORD$" stays in the output as
  // text.
  EXPECT_EQ(MergeTemplate("Dear $EMPLOYEE_NAME$", v), "Dear $MAIL_PASSWORD$");
  // An unknown placeholder and a lone dollar sign are both left untouched.
  EXPECT_EQ(MergeTemplate("$NOT_A_FIELD$ costs $5", v), "$NOT_A_FIELD$ costs $5");
}

TEST(MailPasswordTest, EightDigitsFromTheSecureSource) {
  std::set<std::string> seen;
  // There are 10^8 possible eight-digit values, so 200 draws should almost never collide. Allowing
  // up to four repeats keeps the check from failing by chance while still catching a fixed or weak
  // source.
  for (int i = 0; i < 200; ++i) {
    const std::string p = NewMailPassword();
    ASSERT_EQ(p.size(), 8u);
    EXPECT_EQ(p.find_first_not_of("0123456789"), std::string::npos);
    seen.insert(p);
  }
  EXPECT_GT(seen.size(), 195u);
  // RandomBelow(n) is expected to return a value in the range [0, n).
  EXPECT_LT(RandomBelow(10), 10u);
}

class PdfEncryptionTest : public EirasCompany {
 protected:
  // Writes the bytes into the company's temporary base folder so the external PDF tools can open
  // them, and returns the path.
  fs::path Write(const std::string& name, const std::string& bytes) {
    fs::path file = company.base() / name;
    std::ofstream(file, std::ios::binary) << bytes;
    return file;
  }
};

TEST_F(PdfEncryptionTest, Aes256OpensOnlyWithTheEmployeesPasswordAndAllowsOnlyPrinting) {
  // The checks run the external qpdf, pdftotext and pdfinfo tools. When qpdf is absent the test is
  // skipped rather than failed.
  if (RunProgram({"qpdf", "--version"}) != 0) YEAREND_SKIP_WHEN_MISSING("qpdf is not installed");
  const fs::path file = Write("a.pdf", EncryptPdf(StatementPdf("IR8A of E001"), "11112222"));
  // qpdf --requires-password exits with 0 when the file needs a password to open.
  EXPECT_EQ(RunProgram({"qpdf", "--requires-password", file.string()}), 0);
  std::string text;
  // A wrong user password must make pdftotext fail, so its exit status is non-zero.
  EXPECT_NE(RunProgram({"pdftotext", "-upw", "wrong", file.string(), "-"}, &text), 0);
  ASSERT_EQ(RunProgram({"pdftotext", "-upw", "11112222", file.string(), "-"}, &text), 0);
  EXPECT_NE(text.find("IR8A of E001"), std::string::npos);
  std::string info;
  ASSERT_EQ(RunProgram({"pdfinfo", "-upw", "11112222", file.string()}, &info), 0);
  // Once opened with the user password, pdfinfo reports the algorithm and the permission flags.
  // Printing is the only permission expected.
  EXPECT_NE(info.find("algorithm:AES-256"), std::string::npos) << info;
  EXPECT_NE(info.find("print:yes copy:no change:no addNotes:no"), std::string::npos) << info;
  std::string encryption;
  RunProgram({"qpdf", "--password=11112222", "--show-encryption", file.string()}, &encryption);
  // R = 6 is the revision of the standard security handler that goes with AES-256.
  EXPECT_NE(encryption.find("R = 6"), std::string::npos) << encryption;
  EXPECT_NE(encryption.find("modify forms: not allowed"), std::string::npos) << encryption;
  EXPECT_NE(encryption.find("extract for any purpose: not allowed"), std::string::npos) << encryption;
  EXPECT_NE(encryption.find("modify document assembly: not allowed"), std::string::npos) << encryption;
  // High-resolution printing is allowed, matching print:yes above.
  EXPECT_NE(encryption.find("print high resolution: allowed"), std::string::npos) << encryption;
  // The owner password is random per document: the same input never gives the same file.
  EXPECT_NE(EncryptPdf(StatementPdf("x"), "1"), EncryptPdf(StatementPdf("x"), "1"));
}

TEST_F(PdfEncryptionTest, BlankPasswordOpensWithoutOneButKeepsTheRestrictions) {
  if (RunProgram({"qpdf", "--version"}) != 0) YEAREND_SKIP_WHEN_MISSING("qpdf is not installed");
  // An empty user password still produces an encrypted file.
  const fs::path file = Write("b.pdf", EncryptPdf(StatementPdf("IR8A of E004"), ""));
  EXPECT_EQ(RunProgram({"qpdf", "--requires-password", file.string()}), 3);  // encrypted, no password needed
  std::string info;
  RunProgram({"pdfinfo", file.string()}, &info);
  // Even without a user password, copying and changes stay forbidden by the permission flags.
  EXPECT_NE(info.find("print:yes copy:no change:no"), std::string::npos) << info;
}

TEST(PdfEncryptionErrors, NotAPdfIsRefused) {
  // Neither plain text nor empty input may yield output. Both must raise EirasError.
  EXPECT_THROW(EncryptPdf("this is not a pdf", "1"), EirasError);
  EXPECT_THROW(EncryptPdf("", "1"), EirasError);
}

}  // namespace
}  // namespace yearend::eiras
