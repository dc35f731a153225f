/*
 * Hands out the build's UTF-8 constants as QStrings, changing only the service address.
 */
#include "core/ServiceConfig.h"

#include "BuildInfo.h"

QString serviceBaseUrl() {
    // All trailing slashes go, not just one: "host//" becomes "host".
    QString url = QString::fromUtf8(buildinfo::serviceUrl);
    while (url.endsWith(QLatin1Char('/'))) url.chop(1);
    return url;
}

QString partnerHost() {
    return QString::fromUtf8(buildinfo::partnerHost);
}

QString appVersion() {
    return QString::fromUtf8(buildinfo::version);
}

QString appBuildNumber() {
    return QString::fromUtf8(buildinfo::buildNumber);
}
