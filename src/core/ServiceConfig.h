#pragma once

#include <QString>

/// The service's base address (scheme and host, no trailing "/"): the one built-in setting,
/// fixed at build time. Every service address and web page is built from it.
QString serviceBaseUrl();
/// The host name of the mobile operator's sign-in portal.
QString partnerHost();
/// The application's version and build number, as shown in the profile menu.
QString appVersion();
QString appBuildNumber();
