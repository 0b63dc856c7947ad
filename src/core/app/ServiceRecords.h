// Service-record preparation: gives every employee of the pay year a current EMPSERV row for the user
// (age, service, latest salary progression), which every employee query joins on.
#pragma once

#include "app/Session.h"
#include "common/Ui.h"
#include "data/Database.h"

namespace yearend::app {

struct ServiceRecordResult {
  int employees = 0;   // employees of the pay year
  int prepared = 0;    // rows written before the end or a cancel
  bool cancelled = false;
};

ServiceRecordResult PrepareServiceRecords(data::Database& db, const Session& session, Ui& ui);

// Age and service as the service rows hold them (exposed for tests).
double ServiceAge(const Date& birth, int payYear);
int ServiceMonths(const Date& hired, const Date& terminated, int payYear);

}  // namespace yearend::app
