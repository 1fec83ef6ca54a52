#pragma once

#include "platform/screens/ViewController.h"

#include <functional>

namespace platform {

// Makes screens by class name, as the phone platform makes a class from its
// name. Lets a screen open another of a higher library without linking to it.
namespace ViewControllerFactory {

using Maker = std::function<ViewControllerPtr()>;

void registerClass(const QString &className, Maker maker);
// The new screen, or null for an unregistered name.
ViewControllerPtr create(const QString &className);
bool isRegistered(const QString &className);

template <class T>
void registerType(const QString &className)
{
    registerClass(className, [] { return std::make_shared<T>(); });
}

} // namespace ViewControllerFactory
} // namespace platform
