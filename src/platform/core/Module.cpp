#include "platform/core/Module.h"

#include <QLibrary>

namespace platform {

QFunctionPointer resolveInModule(const QString &path, const char *function, QString *error)
{
    QLibrary module(path); // going out of scope does not unload it
    const QFunctionPointer resolved = module.resolve(function);
    if (!resolved)
        *error = module.errorString();
    return resolved;
}

} // namespace platform
