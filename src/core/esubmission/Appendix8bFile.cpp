// The Appendix 8B file.
#include "esubmission/Appendix8bFile.h"

#include "common/TextUtils.h"
#include "esubmission/FieldWriter.h"

namespace yearend::esubmission {

namespace {

using H = Appendix8bHeaderSource;
using S = Appendix8bDetailSource;
using T = Appendix8bTrailerSource;

// The three tables are indexed by Section in enum order. kSectionTypes selects the option rows,
// kSectionNames prefixes the field names, and kPlanColumns names the exempt-amount column. The
// empty ESOP entry is never read, because every use is guarded by section != Esop.
const char* const kSectionTypes[] = {"A_ESOP", "B_EESOP", "C_CSOP", "D_ERIS"};
const char* const kSectionNames[] = {"ESOP", "EESOP", "CSOP", "ERIS"};
const char* const kPlanColumns[] = {"", "EESOP", "CSOP", "ERIS"};

// Prices, market values and numbers of shares reach their fields exactly as stored, to five decimals.
std::string FiveDecimals(Decimal amount) { return ZonedAmount("0.00000", amount); }

// What a section writes for its i-th total: EESOP and ERIS show no negative total, ERIS no gains.
Money Written(Section section, std::size_t i, std::size_t count, Money total) {
  // Non-ESOP sections have six totals, and the last two are the gains. For ERIS, i = 4 or 5 meets
  // i + 2 >= 6, so those gains are written as zero.
  if (section == Eris && i + 2 >= count) return Money();
  if ((section == Eesop || section == Eris) && total < Money()) return Money();
  return total;
}

// Where the gross totals of each kind sit in a section's totals: not qualifying and gains, per group.
std::array<std::size_t, 4> GrossIndexes(Section section) {
  // ESOP totals lack the two plan entries, so each gross total sits two places earlier than in the
  // other sections. The kind order is not qualifying from 2003, not qualifying before 2003, gain
  // from 2003, gain before 2003.
  return section == Esop ? std::array<std::size_t, 4>{0, 1, 2, 3} : std::array<std::size_t, 4>{2, 3, 4, 5};
}

// Appends one slot's fields from `position` and moves `position` past them. An ESOP slot is 139
// wide and any other slot 148, because the others also carry the 9-wide exempt amount. Field names
// look like "EESOP 3 Gross gain".
void AddSlot(Layout<S>& layout, int& position, Section section, int slot) {
  const std::string prefix = std::string(kSectionNames[section]) + " " + std::to_string(slot + 1) + " ";
  auto add = [&](int width, WriterSpec writer, const std::string& name,
                 std::function<std::string(S&)> content) {
    layout.push_back({position, width, writer, prefix + name, std::move(content)});
    position += width;
  };
  auto ifAcquired = [section, slot](const char* field) {
    return [section, slot, field](S& s) {
      const Row row = s.Slot(section, slot);
      return row.number("NUM_SHARE_ACQ") != 0 ? row.text(field) : std::string();
    };
  };
  auto date = [section, slot](const char* field) {
    return [section, slot, field](S& s) { return CompactDate(s.Slot(section, slot).date(field)); };
  };
  auto price = [section, slot](const char* field) {
    return [section, slot, field](S& s) { return FiveDecimals(s.Slot(section, slot).decimal(field)); };
  };
  auto cents = [section, slot](const char* field) {
    return [section, slot, field](S& s) { return DollarsAndCents(s.Slot(section, slot).money(field)); };
  };
  // Writing this empty field is what adds the slot into the section sums. The section's totals,
  // appended after its fifteen slots, therefore see every slot only if each content is evaluated
  // once, in layout order.
  add(1, kLeft, "Blank", [section, slot](S& s) {
    s.AddToGroups(section, slot);
    return std::string();
  });
  // RCB number and company name stay blank for a slot with no shares acquired, including a slot
  // beyond the employee's rows.
  add(12, kLeft, "RCB No", [section, slot](S& s) {
    const Row row = s.Slot(section, slot);
    return row.number("NUM_SHARE_ACQ") != 0 ? StripRegDot(row.text("RCB_NO")) : std::string();
  });
  add(40, kLeft, "Company name", ifAcquired("COMPY_NAME"));
  // CSOP writes the plan type even when no shares were acquired. The other sections blank it in
  // that case.
  if (section == Csop) {
    add(4, kLeft, "Plan type", [section, slot](S& s) { return s.Slot(section, slot).text("SHARE_TYPE"); });
  } else {
    add(4, kLeft, "Plan type", ifAcquired("SHARE_TYPE"));
  }
  add(8, kLeft, "Date of grant", date("DATE_SOG"));
  add(8, kLeft, "Date of exercise", date("DATE_ESO"));
  add(12, kRightZero, "Exercise price", price("PRICE_SO"));
  // ESOP always writes a zero market value at grant, formatted to five decimals.
  if (section == Esop) {
    add(12, kRightZero, "Market value at grant", Constant<S>(FiveDecimals(Decimal())));
  } else {
    add(12, kRightZero, "Market value at grant", price("MKT_VAL_SOG"));
  }
  add(12, kRightZero, "Market value at exercise", price("MKT_VAL_ESO"));
  add(12, kRightZero, "Shares acquired", [section, slot](S& s) {
    return FiveDecimals(s.Slot(section, slot).decimal("NUM_SHARE_ACQ"));
  });
  if (section != Esop) add(9, kRightZero, "Exempt amount", cents(kPlanColumns[section]));
  add(9, kRightZero, "Gross not qualifying", cents("GROSS_NQTE"));
  add(9, kRightZero, "Gross gain", cents("GROSS_SOG"));
}

// Adds four 10-wide totals for ESOP and six for the other sections. Each field recomputes
// SectionTotals from the sums gathered by the slots before it.
void AddSectionTotals(Layout<S>& layout, int& position, Section section) {
  const std::size_t count = section == Esop ? 4 : 6;
  for (std::size_t i = 0; i < count; ++i) {
    layout.push_back({position, 10, kRightZero,
                      std::string(kSectionNames[section]) + " total " + std::to_string(i + 1),
                      [section, i, count](S& s) {
                        const Money total = SectionTotals(section, s.sums[section])[i];
                        // The last total of a section adds that section to the file totals. This
                        // happens once per employee, after all fifteen slots have been summed.
                        if (i + 1 == count) s.AddToFile(section);
                        return DollarsAndCents(Written(section, i, count, total));
                      }});
    position += 10;
  }
}

// The employee's gross totals of one kind over the sections, a negative section total left out.
Money GrandTotal(const S& s, std::size_t kind) {
  Money sum;
  for (int section = Esop; section < SectionCount; ++section) {
    const auto sec = static_cast<Section>(section);
    const Money total = SectionTotals(sec, s.sums[sec])[GrossIndexes(sec)[kind]];
    if (total >= Money()) sum += total;
  }
  return sum;
}

}  // namespace

// Only a row whose SHARE_TYPE is "ESOP" can fall in the group before 2003.
bool GrantedBefore2003(const Row& row) {
  const Date granted = row.date("DATE_SOG");
  return row.text("SHARE_TYPE") == "ESOP" && (granted.isNull() || granted < Date::FromYmd(2003, 1, 1));
}

// Order: plan from 2003, plan before 2003 (both skipped for ESOP), then not qualifying and gains,
// each as from 2003 followed by before 2003.
std::vector<Money> SectionTotals(Section section, const SectionSums& sums) {
  std::vector<Money> totals;
  if (section != Esop) totals = {sums.plan[From2003], sums.plan[Before2003]};
  totals.insert(totals.end(), {sums.grossNotQualifying[From2003], sums.grossNotQualifying[Before2003],
                               sums.grossGain[From2003], sums.grossGain[Before2003]});
  return totals;
}

// Returns an empty row when the slot is past the employee's options, so all fifteen slots can be
// written for fewer options.
Row Appendix8bDetailSource::Slot(Section section, int slot) const {
  const auto& list = rows[section];
  return static_cast<std::size_t>(slot) < list.size() ? list[static_cast<std::size_t>(slot)] : Row();
}

// The row's grant date and share type choose the group. The plan column (not for ESOP), the gross
// not qualifying amount and the gross gain are then added to that group.
void Appendix8bDetailSource::AddToGroups(Section section, int slot) {
  const Row row = Slot(section, slot);
  const Group group = GrantedBefore2003(row) ? Before2003 : From2003;
  SectionSums& sum = sums[section];
  if (section != Esop) sum.plan[group] += row.money(kPlanColumns[section]);
  sum.grossNotQualifying[group] += row.money("GROSS_NQTE");
  sum.grossGain[group] += row.money("GROSS_SOG");
}

// The first call sizes the section's file totals to four or six entries, and resize keeps existing
// values on later calls. Negative totals are skipped here as in GrandTotal, so the file grand
// totals equal the sum of the grand fields of every detail.
void Appendix8bDetailSource::AddToFile(Section section) {
  const std::vector<Money> totals = SectionTotals(section, sums[section]);
  std::vector<Money>& file = fileTotals.sections[section];
  file.resize(totals.size());
  for (std::size_t i = 0; i < totals.size(); ++i)
    if (totals[i] >= Money()) file[i] += totals[i];
  const auto gross = GrossIndexes(section);
  for (std::size_t kind = 0; kind < gross.size(); ++kind)
    if (totals[gross[kind]] >= Money()) fileTotals.grand[kind] += totals[gross[kind]];
}

// Only the last ERIS row is checked. An empty ERIS list never logs.
void Appendix8bDetailSource::CheckErisDate() {
  const auto& eris = rows[Eris];
  const bool lastHasAmount = !eris.empty() && !eris.back().money("ERIS").isZero();
  if (run.data.ir8apara().date("ERIS_DATE").isNull() && lastHasAmount)
    run.LogError("Employee " + empNo + "ERIS Incorporation Date cannot be blank !");
}

// The header fields run without a gap, and the filler ends at 279 + 9022 − 1 = 9300, the record
// length.
Layout<Appendix8bHeaderSource> Appendix8bHeaderLayout() {
  return {
      {1, 1, kLeft, "Record type", Constant<H>("0")},
      {2, 1, kLeft, "Company type", [](H& h) { return h.ir8apara.text("COMPANY_TYPE") == "6" ? "6" : "9"; }},
      {3, 4, kLeft, "Pay year", [](H& h) { return h.run.session.PayYear; }},
      {7, 2, kLeft, "Fixed code", Constant<H>("13")},
      {9, 1, kLeft, "Payer ID type", [](H& h) { return h.ir8apara.text("PAYER_ID"); }},
      {10, 12, kDirect, "Company registration number",
       [](H& h) { return PadRight(StripRegDot(h.paypara1.text("CO_REG")), 12, ' '); }},
      {22, 30, kLeft, "Authorised person", [](H& h) { return AuthorisedPerson(h.run, h.ir8apara); }},
      {52, 30, kLeft, "Designation", [](H& h) { return h.ir8apara.text("DESIGNATION"); }},
      {82, 60, kLeft, "Company name", [](H& h) { return h.paypara1.text("COMPANY"); }},
      {142, 20, kLeft, "Telephone", [](H& h) { return h.paypara1.text("CTEL_NO"); }},
      {162, 60, kLeft, "E-mail", [](H& h) { return h.ir8apara.text("EMAIL_ADDR"); }},
      {222, 1, kLeft, "Batch Indicator", [](H& h) { return BatchIndicator(h.run); }},
      {223, 8, kRight, "Date of file", [](H& h) { return CompactDate(h.run.settings.today); }},
      // Eight blanks either way: the empty date goes through the other writer to the same text.
      {231, 8, kRight, "ERIS incorporation date",
       [](H& h) { return CompactDate(h.ir8apara.date("ERIS_DATE")); }},
      {239, 30, kLeft, "Blank", Constant<H>("")},
      {269, 10, kRight, "File tag", Constant<H>("A8B")},
      {279, 9022, kDirect, "Filler", Constant<H>("")},
  };
}

Layout<Appendix8bDetailSource> Appendix8bDetailLayout() {
  Layout<S> layout = {
      {1, 1, kLeft, "Record type", Constant<S>("1")},
      {2, 1, kLeft, "ID Type", [](S& s) { return s.id.type; }},
      {3, 12, kLeft, "ID Nos.", [](S& s) { return s.id.number; }},
      {15, 40, kLeft, "Name", [](S& s) { return s.employee.text("EMP_NAME"); }},
      {55, 40, kLeft, "Name Line 2", Constant<S>("")},
      {95, 3, kLeft, "Nationality code",
       [](S& s) {
         // A nationality without a mapped code is written as "999".
         const std::string* code = s.run.data.NationalityCode(s.employee.text("NATIONAL_CODE"));
         return code ? *code : std::string("999");
       }},
      {98, 1, kLeft, "Sex", [](S& s) { return SexOf(s.run, s.employee, s.empNo); }},
      {99, 8, kLeft, "Date of birth", [](S& s) { return CompactDate(s.employee.date("DOB")); }},
  };
  // The fixed fields end at 106, so the slots start at 107. ESOP takes 15 × 139 + 40 = 2125
  // characters and each other section 15 × 148 + 60 = 2280. With 44 for the grand totals, the
  // generated fields end at 9115.
  int position = 107;
  for (int section = Esop; section < SectionCount; ++section) {
    for (int slot = 0; slot < kOptionSlots; ++slot)
      AddSlot(layout, position, static_cast<Section>(section), slot);
    AddSectionTotals(layout, position, static_cast<Section>(section));
  }
  const char* const grandNames[] = {"Not qualifying, 2003 and later or other plans",
                                    "Not qualifying, before 2003", "Gains, 2003 and later or other plans",
                                    "Gains, before 2003"};
  // The names must match kGrandNames in Appendix8bTotalledBy, which maps trailer fields back to
  // these.
  for (std::size_t kind = 0; kind < 4; ++kind) {
    layout.push_back({position, 11, kRightZero, grandNames[kind], [kind](S& s) {
                        // The ERIS section is complete here: its incorporation date is checked before the
                        // totals.
                        if (kind == 0) s.CheckErisDate();
                        // The ERIS date check runs once per employee, because only kind 0 calls
                        // it.
                        return DollarsAndCents(GrandTotal(s, kind));
                      }});
    position += 11;
  }
  // These starts are fixed. A change to any slot or total width must move them, or the record will
  // no longer end at 9300.
  layout.push_back({9116, 135, kLeft, "Filler 9116", Constant<S>("")});
  layout.push_back({9251, 50, kLeft, "Filler 9251", Constant<S>("")});
  return layout;
}

// The count takes positions 2 to 7. Twenty-two section totals and four grand totals, each 14 wide,
// fill 8 to 371, and the filler covers 372 to 9300.
Layout<Appendix8bTrailerSource> Appendix8bTrailerLayout() {
  Layout<T> layout = {
      {1, 1, kLeft, "Record type", Constant<T>("2")},
      {2, 6, kLeft, "Number of detail records", [](T& t) { return std::to_string(t.count); }},
  };
  int position = 8;
  for (int section = Esop; section < SectionCount; ++section) {
    const std::size_t count = section == Esop ? 4 : 6;
    for (std::size_t i = 0; i < count; ++i) {
      layout.push_back({position, 14, kRightZero,
                        std::string(kSectionNames[section]) + " file total " + std::to_string(i + 1),
                        [section, i](T& t) {
                          // A section's file totals stay empty until a detail has been written. An
                          // empty or short vector writes zero.
                          const auto& totals = t.totals.sections[static_cast<std::size_t>(section)];
                          return DollarsAndCents(i < totals.size() ? totals[i] : Money());
                        }});
      position += 14;
    }
  }
  for (std::size_t kind = 0; kind < 4; ++kind) {
    layout.push_back({position, 14, kRightZero, "Grand file total " + std::to_string(kind + 1),
                      [kind](T& t) { return DollarsAndCents(t.totals.grand[kind]); }});
    position += 14;
  }
  layout.push_back({372, 8929, kDirect, "Filler", Constant<T>("")});
  return layout;
}

// Trailer, and any kind not matched above, get the trailer positions.
std::vector<FieldPosition> Appendix8bPositions(RecordKind kind) {
  switch (kind) {
    case RecordKind::Header:
      return PositionsOf(Appendix8bHeaderLayout());
    case RecordKind::Detail:
      return PositionsOf(Appendix8bDetailLayout());
    case RecordKind::Trailer:
      break;
  }
  return PositionsOf(Appendix8bTrailerLayout());
}

Appendix8bFile::Appendix8bFile(RunContext& run) : SubmissionFile(run) {}

// Works by suffix, so it matches the slot fields of every section, such as "CSOP 7 Exercise
// price".
bool Appendix8bAmount(std::string_view field) {
  return !field.ends_with("Exercise price") && !field.ends_with("Market value at grant") &&
         !field.ends_with("Market value at exercise") && !field.ends_with("Shares acquired");
}

std::string Appendix8bFile::TotalledBy(std::string_view trailerField) const {
  return Appendix8bTotalledBy(trailerField);
}

// "Grand file total 3" maps through its last digit to the third grand detail name. "EESOP file
// total 5" becomes "EESOP total 5": the text before " file total " (12 characters), then " total
// ", then the rest.
std::string Appendix8bTotalledBy(std::string_view trailerField) {
  static const char* const kGrandNames[] = {"Not qualifying, 2003 and later or other plans",
                                            "Not qualifying, before 2003",
                                            "Gains, 2003 and later or other plans", "Gains, before 2003"};
  if (trailerField.starts_with("Grand file total ")) {
    // Only the final character is read, so digits 1 to 4 map to names and anything else gives an
    // empty result.
    const int kind = trailerField.back() - '1';
    return kind >= 0 && kind < 4 ? kGrandNames[kind] : "";
  }
  const std::size_t file = trailerField.find(" file total ");
  if (file == std::string_view::npos) return "";
  return std::string(trailerField.substr(0, file)) + " total " + std::string(trailerField.substr(file + 12));
}

void Appendix8bFile::Header(RecordBuilder& record) {
  record.Start("H", "");
  H source{run_, run_.data.ir8apara(), run_.data.paypara1()};
  Write(header_, source, record);
}

// Employees without share options are skipped without starting a record or counting.
bool Appendix8bFile::Detail(const Row& employee, RecordBuilder& record) {
  const std::string empNo = employee.text("EMP_NO");
  if (!run_.data.HasShareOptions(empNo)) return false;
  record.Start("D", empNo);
  ++count_;
  // Sums start at zero for each employee. fileTotals refers to totals_, so writing the detail
  // accumulates into the totals the trailer later writes.
  S source{run_, employee, empNo, IdentifyEmployee(employee), {}, {}, totals_};
  for (int section = Esop; section < SectionCount; ++section) {
    std::vector<Row> rows = run_.data.ShareOptions(empNo, kSectionTypes[section]);
    // Fifteen options a plan is what a record holds; later ones are in no total either.
    if (rows.size() > kOptionSlots) rows.resize(kOptionSlots);
    source.rows[static_cast<std::size_t>(section)] = std::move(rows);
  }
  Write(detail_, source, record);
  return true;
}

// The trailer must follow every Detail call, since it reads count_ and totals_ as those calls left
// them.
void Appendix8bFile::Trailer(RecordBuilder& record) {
  record.Start("T", "");
  T source{count_, totals_};
  Write(trailer_, source, record);
}

}  // namespace yearend::esubmission
