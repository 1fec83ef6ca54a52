/*
 * Keeps the settings in one QSettings object over an INI file, shared by the whole process. The
 * path is settled on first use or by setFilePath(), which swaps the object behind the same
 * Defaults instance, so references to it stay valid.
 */
#include "platform/core/Defaults.h"

#include <QDir>
#include <QStandardPaths>

namespace platform {
namespace {
QString &pathStorage()
{
    static QString path;
    return path;
}
} // namespace

Defaults &Defaults::standard()
{
    static Defaults defaults;
    return defaults;
}

void Defaults::setFilePath(const QString &path)
{
    pathStorage() = path;
    Defaults &d = standard();
    // Flushes unsaved changes to the old file before its object is replaced.
    d.settings_->sync();
    d.settings_ = std::make_unique<QSettings>(path, QSettings::IniFormat);
}

QString Defaults::filePath()
{
    if (pathStorage().isEmpty()) {
        // The folder depends on the application's names, so these must be set before the first
        // call; the result is then kept.
        const QString dir = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
        QDir().mkpath(dir);
        pathStorage() = dir + QStringLiteral("/defaults.ini");
    }
    return pathStorage();
}

Defaults::Defaults() : settings_(std::make_unique<QSettings>(filePath(), QSettings::IniFormat))
{}

bool Defaults::contains(const QString &key) const
{
    return settings_->contains(key);
}

bool Defaults::boolForKey(const QString &key) const
{
    // Values read back from an INI file are text: "false", "0" and empty give false, other text
    // true.
    return settings_->value(key, false).toBool();
}

QString Defaults::stringForKey(const QString &key) const
{
    return settings_->contains(key) ? settings_->value(key).toString() : QString();
}

void Defaults::setBool(const QString &key, bool value)
{
    settings_->setValue(key, value);
}

void Defaults::setString(const QString &key, const QString &value)
{
    settings_->setValue(key, value);
}

void Defaults::remove(const QString &key)
{
    settings_->remove(key);
}

void Defaults::synchronize()
{
    settings_->sync();
}

} // namespace platform
