#pragma once

#include <QString>

namespace platform {

// The protected credential store: entries in the Secret Service (through
// QtKeychain), never in a settings file. Calls wait for the store's answer.
class CredentialStore {
public:
    static CredentialStore &standard();

    // The service name the entries are filed under; tests use their own.
    void setService(const QString &service) { service_ = service; }
    QString service() const { return service_; }

    // The stored text, or empty text when there is none or the store fails.
    QString read(const QString &key);
    // An empty text removes the entry. False when the store refused.
    bool write(const QString &key, const QString &value);

private:
    QString service_ = QStringLiteral("tarvex");
};

} // namespace platform
