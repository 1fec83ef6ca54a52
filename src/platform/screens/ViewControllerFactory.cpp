/*
 * Keeps one process-wide table of maker functions by class name. A name must be registered before
 * create is asked for it, and registering it again replaces the earlier maker.
 */
#include "platform/screens/ViewControllerFactory.h"

#include "platform/core/Log.h"

#include <QHash>

namespace platform::ViewControllerFactory {
namespace {
QHash<QString, Maker> &registry()
{
    // Built on first use, so even a registration during static initialisation finds the table
    // ready.
    static QHash<QString, Maker> r;
    return r;
}
} // namespace

void registerClass(const QString &className, Maker maker)
{
    registry().insert(className, std::move(maker));
}

ViewControllerPtr create(const QString &className)
{
    auto it = registry().constFind(className);
    if (it == registry().constEnd()) {
        log(QStringLiteral("ViewControllerFactory: no class named %1").arg(className));
        return nullptr;
    }
    return (*it)();
}

bool isRegistered(const QString &className)
{
    return registry().contains(className);
}

} // namespace platform::ViewControllerFactory
