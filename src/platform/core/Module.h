#pragma once

#include <QString>
#include <QtGlobal>

namespace platform {

// A function of one of the client's modules: shared libraries it opens
// when first needed, so that their libraries do not load with every start.
// A module is never closed. Null when it does not load or lacks the
// function; `error` then says why.
QFunctionPointer resolveInModule(const QString &path, const char *function, QString *error);

} // namespace platform
