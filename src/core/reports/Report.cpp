// Listing builder conveniences; the forms of a selection of employees.
#include "reports/Report.h"

#include "common/Ui.h"

namespace yearend::reports {

// Each builder appends a line and returns the listing, so calls chain. Detail and text lines take
// the caller's boldness; group headers and totals are always bold.
Listing& Listing::detail(std::vector<std::string> cells) {
  lines.push_back({ListingLine::Kind::Detail, std::move(cells), false});
  return *this;
}

Listing& Listing::text(std::string line, bool bold) {
  lines.push_back({ListingLine::Kind::Text, {std::move(line)}, bold});
  return *this;
}

Listing& Listing::groupHeader(std::string line) {
  lines.push_back({ListingLine::Kind::GroupHeader, {std::move(line)}, true});
  return *this;
}

Listing& Listing::total(std::vector<std::string> cells) {
  lines.push_back({ListingLine::Kind::Total, std::move(cells), true});
  return *this;
}

// The error message numbers pages from 1: for example, index 5 reports page 6. With a source, the
// page is built again on every call and the pages vector is ignored.
FormPage FormDocument::pageAt(int index) const {
  if (index < 0 || index >= pageCount()) throw ReportError("The report has no page " + std::to_string(index + 1) + ".");
  if (source) return source->build(index);
  return pages[static_cast<std::size_t>(index)];
}

// Pages are numbered across all forms in the order they are added. For example, Add("A", 2) then
// Add("B") maps A to {0, 1} and B to {2}. Adding the same employee again extends his list.
void EmployeeForms::Add(const std::string& empNo, int pages) {
  employees_.push_back(empNo);
  std::vector<int>& his = pagesOf_[empNo];
  for (int i = 0; i < pages; ++i) his.push_back(pageCount_++);
}

FormDocument EmployeeForms::Form(const std::string& empNo) const {
  FormDocument document = shape_;
  auto his = pagesOf_.find(empNo);
  if (his == pagesOf_.end()) return document;
  auto source = std::make_shared<FormPageSource>();
  source->count = static_cast<int>(his->second.size());
  // The lambda copies page_ and the employee's page numbers, so the document still works after
  // this object is gone. Page i of his form is global page pages[i].
  source->build = [page = page_, pages = his->second](int index) {
    return page(pages[static_cast<std::size_t>(index)]);
  };
  document.source = std::move(source);
  return document;
}

void EmployeeForms::Tell(Ui& ui) const {
  for (const std::string& notice : notices_) ui.Information(notice);
}

FormDocument EmployeeForms::Forms() const {
  FormDocument document = shape_;
  // Builds every page now, appending them after any pages already in shape_.
  for (int i = 0; i < pageCount_; ++i) document.pages.push_back(page_(i));
  return document;
}

}  // namespace yearend::reports
