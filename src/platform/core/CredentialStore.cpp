#include "platform/core/CredentialStore.h"

#include "platform/core/Log.h"

#include <QEventLoop>
#include <qt6keychain/keychain.h>

namespace platform {
namespace {

class SecretServiceBackend : public CredentialStore::Backend {
public:
    QString read(const QString &service, const QString &key, QString *error) override
    {
        QKeychain::ReadPasswordJob job(service);
        job.setAutoDelete(false);
        job.setKey(key);
        job.setInsecureFallback(false);
        QEventLoop loop;
        QObject::connect(&job, &QKeychain::Job::finished, &loop, &QEventLoop::quit);
        job.start();
        loop.exec();
        if (job.error() == QKeychain::NoError)
            return job.textData();
        if (job.error() != QKeychain::EntryNotFound)
            *error = job.errorString();
        return QString();
    }

    void write(const QString &service, const QString &key, const QString &value,
               std::function<void(bool, const QString &)> done) override
    {
        QKeychain::Job *job;
        if (value.isEmpty()) {
            job = new QKeychain::DeletePasswordJob(service);
        } else {
            auto *w = new QKeychain::WritePasswordJob(service);
            w->setTextData(value);
            job = w;
        }
        job->setKey(key);
        job->setInsecureFallback(false);
        job->setAutoDelete(true);
        const bool removing = value.isEmpty();
        QObject::connect(job, &QKeychain::Job::finished, [done, removing](QKeychain::Job *j) {
            const bool ok = j->error() == QKeychain::NoError || (removing && j->error() == QKeychain::EntryNotFound);
            done(ok, ok ? QString() : j->errorString());
        });
        job->start();
    }
};

} // namespace

CredentialStore::CredentialStore() : backend_(std::make_unique<SecretServiceBackend>())
{}

CredentialStore &CredentialStore::standard()
{
    static CredentialStore store;
    return store;
}

void CredentialStore::setBackend(std::unique_ptr<Backend> backend)
{
    backend_ = backend ? std::move(backend) : std::make_unique<SecretServiceBackend>();
    pending_ = std::make_shared<int>(0); // what the old store never answered is not waited for
}

QString CredentialStore::read(const QString &key)
{
    QString error;
    const QString value = backend_->read(service_, key, &error);
    if (!error.isEmpty())
        log(QStringLiteral("CredentialStore: read failed: %1").arg(error));
    return value;
}

void CredentialStore::write(const QString &key, const QString &value, std::function<void(bool)> done)
{
    ++*pending_;
    std::weak_ptr<int> pending = pending_;
    backend_->write(service_, key, value, [pending, done](bool ok, const QString &error) {
        if (std::shared_ptr<int> count = pending.lock())
            --*count;
        if (!ok)
            log(QStringLiteral("CredentialStore: write failed: %1").arg(error));
        if (done)
            done(ok);
    });
}

} // namespace platform
