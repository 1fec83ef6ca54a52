/*
 * Reads, writes and removes keychain entries by running QtKeychain's asynchronous jobs to their
 * end. Each job refuses the insecure fallback, so a missing keychain shows up as an error and not
 * as plain-text storage.
 */
#include "platform/CredentialStore.h"

#include "platform/Log.h"

#include <QEventLoop>
#include <qt6keychain/keychain.h>

namespace platform {
namespace {
// Runs a keychain job to its end; the store answers over D-Bus.
bool run(QKeychain::Job &job)
{
    // The jobs live on the callers' stacks and are still asked for their result after finishing,
    // so they must not delete themselves.
    job.setAutoDelete(false);
    QEventLoop loop;
    QObject::connect(&job, &QKeychain::Job::finished, &loop, &QEventLoop::quit);
    job.start();
    loop.exec();
    return job.error() == QKeychain::NoError;
}
} // namespace

CredentialStore &CredentialStore::standard()
{
    static CredentialStore store;
    return store;
}

QString CredentialStore::read(const QString &key)
{
    QKeychain::ReadPasswordJob job(service_);
    job.setKey(key);
    job.setInsecureFallback(false);
    if (run(job))
        return job.textData();
    if (job.error() != QKeychain::EntryNotFound)
        log(QStringLiteral("CredentialStore: read failed: %1").arg(job.errorString()));
    return QString();
}

bool CredentialStore::write(const QString &key, const QString &value)
{
    if (value.isEmpty()) {
        QKeychain::DeletePasswordJob job(service_);
        job.setKey(key);
        job.setInsecureFallback(false);
        // Removing an entry that does not exist counts as success.
        return run(job) || job.error() == QKeychain::EntryNotFound;
    }
    QKeychain::WritePasswordJob job(service_);
    job.setKey(key);
    job.setInsecureFallback(false);
    job.setTextData(value);
    if (run(job))
        return true;
    log(QStringLiteral("CredentialStore: write failed: %1").arg(job.errorString()));
    return false;
}

} // namespace platform
