#pragma once

#include <QString>

namespace net {

// The settings of this edition of the client, read once from the bundled
// ":/edition.json". A plain key/value reader; the command line may override
// the server base URL. Reading it fills the platform's bundle name and
// versions.
struct Edition {
    QString displayName;
    QString displayVersion;
    QString buildNumber;
    QString serverBaseURL; // ends in "/RepairServer", no trailing slash
    QString schoolCode;
    QString statisticsAppId;
    QString statisticsChannel;
    QString customerServicePhone;
    QString rightsChineseName;
    QString rightsCopyright;
    QString rightsEnglishName;

    static Edition &current();

    void setServerBaseURL(const QString &url) { serverBaseURL = url; }
};

} // namespace net
