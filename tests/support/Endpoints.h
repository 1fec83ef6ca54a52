#pragma once

// The endpoint path of a request, from the client's own table: a test names
// the request it waits for by what it is, and a path the table changes
// moves with it.

#include "net/Endpoints.h"
#include "net/URLUtil.h"

#include <QString>

namespace testsupport {

inline QString pathOf(net::Tag tag)
{
    return net::URLUtil::pathForBusinessTag(tag);
}

} // namespace testsupport
