#pragma once

#include <QSettings>
#include <QString>

#include <memory>

namespace platform {

// The device settings ("user defaults"), kept in an INI file. Never holds a
// password: that lives in the CredentialStore.
class Defaults {
public:
    static Defaults &standard();

    // Where the settings live; tests point this at a scratch file.
    static void setFilePath(const QString &path);
    static QString filePath();

    bool contains(const QString &key) const;
    bool boolForKey(const QString &key) const;      // missing = false
    QString stringForKey(const QString &key) const; // missing = null text
    void setBool(const QString &key, bool value);
    void setString(const QString &key, const QString &value);
    void remove(const QString &key);
    void synchronize();

private:
    Defaults();
    std::unique_ptr<QSettings> settings_;
};

} // namespace platform
