#pragma once

#include "net/Endpoints.h"

#include <QString>

namespace net {

// The endpoint table: business tag -> endpoint URL under the server base URL.
struct URLUtil {
    static constexpr int tagCount = kTagCount; // tags 0 to 84

    // serverBaseURL followed by the tag's path; a null QString for any other tag.
    static QString getURLByBusinessTag(Tag tag);
    // The path alone ("/userLogin/login.action"); null for an unknown tag.
    static QString pathForBusinessTag(Tag tag);
};

} // namespace net
