#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

namespace platform {

// The protected credential store: entries in the Secret Service (through
// QtKeychain), never in a settings file. Nothing waits on it: the desktop
// may first ask the user to set up a keyring, or the service may not answer
// at all. A read answers with what the last write or delete left, even while
// that is still under way; writes of one entry run one at a time, in order.
class CredentialStore {
public:
    // Where the entries live; the Secret Service unless a test puts another.
    // Both calls answer later, on the main thread, through `done`.
    class Backend {
    public:
        virtual ~Backend() = default;
        // The stored text, empty when there is none; `error` tells a failure.
        virtual void read(const QString &service, const QString &key,
                          std::function<void(const QString &value, const QString &error)> done) = 0;
        // An empty value removes the entry.
        virtual void write(const QString &service, const QString &key, const QString &value,
                           std::function<void(bool ok, const QString &error)> done) = 0;
    };

    static CredentialStore &standard();

    // The service name the entries are filed under; tests use their own.
    void setService(const QString &service) { service_ = service; }
    QString service() const { return service_; }
    // Null puts the Secret Service back.
    void setBackend(std::unique_ptr<Backend> backend);

    // Reads the entry and calls `done` (unless `context` has gone) with its
    // text: empty when there is none, when the store fails, or when it has
    // not answered within readBoundMs.
    void read(const QString &key, QObject *context, std::function<void(const QString &value)> done);
    // Starts the write and returns; a failure is logged (without the value)
    // and reported to `done`. An empty text removes the entry.
    void write(const QString &key, const QString &value, std::function<void(bool ok)> done = {});
    // Writes started and not yet answered.
    int pendingWrites() const;
    // Runs the event loop until every write started has been answered, at
    // most `boundMs`: the client calls it before it exits.
    void finishPendingWrites(int boundMs);

    static int readBoundMs; // 1000

private:
    CredentialStore();
    struct Entry;
    std::shared_ptr<Entry> entry(const QString &service, const QString &key);
    void startNextWrite(const QString &service, const QString &key, const std::shared_ptr<Entry> &e);

    QString service_ = QStringLiteral("tarvex");
    std::unique_ptr<Backend> backend_;
    // Per service and key; reset with the backend, so what the old store
    // never answered is not waited for.
    std::shared_ptr<QHash<QString, std::shared_ptr<Entry>>> entries_;
};

} // namespace platform
