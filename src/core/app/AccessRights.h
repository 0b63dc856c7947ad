// What a logged-in user may change. A view-only user (PASS.VIEWDATA "T") may open every screen, preview,
// print, export reports, validate and prepare figures into his own work rows; he may not change data the
// office shares nor write e-Submission files or mail.
#pragma once

#include <stdexcept>
#include <string>

#include "app/Installation.h"
#include "app/Session.h"
#include "common/Error.h"

namespace yearend::app {

class ViewOnlyRefused : public yearend::Error {
 public:
  using yearend::Error::Error;
};

bool IsViewOnly(const Session& session);
// "User SALESHR may view only: recomputing the CPF is not allowed."
std::string ViewOnlyMessage(const Session& session, const std::string& what);
// Throws ViewOnlyRefused for a view-only user; what names the change.
void RequireChangeRight(const Session& session, const std::string& what);

// The warning the desktop program shows the supervisor SUPERMAS at login while his password is still the
// one every installation ships with; empty otherwise.
std::string DefaultPasswordWarning(const InstallationSettings& settings, const Session& session);

}  // namespace yearend::app
