#pragma once

#include <QString>

#include <functional>
#include <memory>

namespace platform {

// The protected credential store: entries in the Secret Service (through
// QtKeychain), never in a settings file. Reads wait for the store's answer;
// writes do not, since the desktop may first ask the user to set up a
// keyring, and nobody should wait on that.
class CredentialStore {
public:
    // Where the entries live; the Secret Service unless a test puts another.
    class Backend {
    public:
        virtual ~Backend() = default;
        // The stored text; empty when there is none. `error` tells a failure.
        virtual QString read(const QString &service, const QString &key, QString *error) = 0;
        // An empty value removes the entry; `done` gets the outcome later.
        virtual void write(const QString &service, const QString &key, const QString &value,
                           std::function<void(bool ok, const QString &error)> done) = 0;
    };

    static CredentialStore &standard();

    // The service name the entries are filed under; tests use their own.
    void setService(const QString &service) { service_ = service; }
    QString service() const { return service_; }
    // Null puts the Secret Service back.
    void setBackend(std::unique_ptr<Backend> backend);

    // The stored text, or empty text when there is none or the store fails.
    QString read(const QString &key);
    // Starts the write and returns; a failure is logged (without the value)
    // and reported to `done`. An empty text removes the entry.
    void write(const QString &key, const QString &value, std::function<void(bool ok)> done = {});
    // Writes started and not yet answered.
    int pendingWrites() const { return *pending_; }

private:
    CredentialStore();

    QString service_ = QStringLiteral("tarvex");
    std::unique_ptr<Backend> backend_;
    std::shared_ptr<int> pending_ = std::make_shared<int>(0);
};

} // namespace platform
