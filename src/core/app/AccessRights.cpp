// The view-only right.
#include "app/AccessRights.h"


namespace yearend::app {

bool IsViewOnly(const Session& session) { return session.ViewOnly; }

std::string ViewOnlyMessage(const Session& session, const std::string& what) {
  return "User " + session.UserId + " may view only: " + what + " is not allowed.";
}

std::string DefaultPasswordWarning(const InstallationSettings& settings, const Session& session) {
  if (session.UserId != "SUPERMAS" ||
      settings.supervisorPassword != InstallationSettings{}.supervisorPassword)
    return {};
  return "The supervisor login SUPERMAS still has the password every installation ships with, so anyone who "
         "knows it can open every company. Set a new one as SUPERMASPASSWORD under [SETTING] in KAVOS.ini.";
}

void RequireChangeRight(const Session& session, const std::string& what) {
  if (IsViewOnly(session)) throw ViewOnlyRefused(ViewOnlyMessage(session, what));
}

}  // namespace yearend::app
