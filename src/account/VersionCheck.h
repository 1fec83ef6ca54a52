#pragma once

#include <QString>
#include <QUrl>

#include <optional>

namespace net {
class Reply;
}

// What a version reply means for the user.
struct VersionCheck {
    enum class Outcome {
        NoData,   // no "data": "获取版本信息失败"
        NoInfo,   // "versionCode" is null: "无版本信息"
        UpToDate, // a code below the newest build's: the up-to-date toast
        Update,   // offer the update
    };

    // The first code that is newer than this build. The display version
    // plays no part: the server's code is compared with this number only.
    static constexpr int newerThanBuild = 5;

    Outcome outcome = Outcome::NoData;
    int versionCode = 0;
    // The record's "url" as the server sent it (null when missing).
    QString url;

    static VersionCheck fromReply(const net::Reply &reply);

    // The address to open for an update address from the server: only a
    // well-formed http or https URL with a host; anything else (file:,
    // javascript:, tel:, a bare word) gives none.
    static std::optional<QUrl> updateAddress(const QString &url);
};
