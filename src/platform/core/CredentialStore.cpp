/*
 * Stores secrets in the desktop's Secret Service through QtKeychain jobs, without making a caller
 * wait. Each service and key pair has an Entry that lets one write run at a time and remembers the
 * newest value asked for, so a read is answered from memory while a write is pending and from the
 * backend otherwise. Backend answers arrive later on the main thread, and the bookkeeping has no
 * lock, so the store is to be used from that thread. Replacing the backend also replaces the entry
 * table, and late callbacks tell from this that their store is gone.
 */
#include "platform/core/CredentialStore.h"

#include "platform/core/Log.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>
#include <qt6keychain/keychain.h>

#include <optional>

namespace platform {

int CredentialStore::readBoundMs = 1000;

// One entry's writes: the one the store is doing and the last one asked
// for after it, which replaces any asked for in between.
struct CredentialStore::Entry {
    bool writing = false;
    std::optional<QString> next;                    // waits for the one under way
    std::vector<std::function<void(bool)>> waiting; // told how `next` went
    // Set by every write and never cleared, so it may be dereferenced whenever pending() holds or
    // the generation has moved.
    std::optional<QString> latest;                  // what the last write asked for leaves
    quint64 generation = 0;                         // counts writes asked for
    bool pending() const { return writing || next; }
};

namespace {

class SecretServiceBackend : public CredentialStore::Backend {
public:
    void read(const QString &service, const QString &key,
              std::function<void(const QString &, const QString &)> done) override
    {
        auto *job = new QKeychain::ReadPasswordJob(service);
        job->setAutoDelete(true);
        job->setKey(key);
        // Without a usable keyring the job fails rather than keeping the secret in plain settings.
        job->setInsecureFallback(false);
        QObject::connect(job, &QKeychain::Job::finished, [done](QKeychain::Job *j) {
            auto *r = static_cast<QKeychain::ReadPasswordJob *>(j);
            if (r->error() == QKeychain::NoError)
                done(r->textData(), QString());
            else
                done(QString(), r->error() == QKeychain::EntryNotFound ? QString() : r->errorString());
        });
        job->start();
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
            // Removing an entry that is not there leaves the wanted state, so it counts as
            // success.
            const bool ok = j->error() == QKeychain::NoError || (removing && j->error() == QKeychain::EntryNotFound);
            done(ok, ok ? QString() : j->errorString());
        });
        job->start();
    }
};

} // namespace

CredentialStore::CredentialStore()
    : backend_(std::make_unique<SecretServiceBackend>()),
      entries_(std::make_shared<QHash<QString, std::shared_ptr<Entry>>>())
{}

CredentialStore &CredentialStore::standard()
{
    static CredentialStore store;
    return store;
}

void CredentialStore::setBackend(std::unique_ptr<Backend> backend)
{
    backend_ = backend ? std::move(backend) : std::make_unique<SecretServiceBackend>();
    // The old table's only lasting owner lets go here, so the weak pointers held by unanswered
    // callbacks expire.
    entries_ = std::make_shared<QHash<QString, std::shared_ptr<Entry>>>();
}

std::shared_ptr<CredentialStore::Entry> CredentialStore::entry(const QString &service, const QString &key)
{
    // The newline keeps pairs apart that would otherwise join to the same text, such as "ab" with
    // "c" and "a" with "bc".
    std::shared_ptr<Entry> &e = (*entries_)[service + QLatin1Char('\n') + key];
    if (!e)
        e = std::make_shared<Entry>();
    return e;
}

void CredentialStore::read(const QString &key, QObject *context, std::function<void(const QString &)> done)
{
    // Answered once, later, and only while the context is there.
    struct Answer {
        QPointer<QObject> context;
        std::function<void(const QString &)> done;
        bool given = false;
        void give(const QString &value)
        {
            if (given)
                return;
            given = true;
            if (context)
                done(value);
        }
    };
    QObject *receiver = context ? context : QCoreApplication::instance();
    auto answer = std::make_shared<Answer>(Answer{context ? context : receiver, std::move(done)});
    const std::shared_ptr<Entry> e = entry(service_, key);
    if (e->pending()) {
        // Even a value known at once goes through a zero timer, so `done` never runs inside
        // read().
        QTimer::singleShot(0, receiver, [answer, value = *e->latest] { answer->give(value); });
        return;
    }
    // The timer and the backend race, and Answer lets only the first through: with a bound of 1000
    // ms, a keyring answering after 1200 ms finds the caller already given an empty text.
    QTimer::singleShot(readBoundMs, receiver, [answer] {
        if (!answer->given)
            log(QStringLiteral("CredentialStore: read not answered in time"));
        answer->give(QString());
    });
    const std::weak_ptr<QHash<QString, std::shared_ptr<Entry>>> entries = entries_;
    const quint64 asked = e->generation;
    backend_->read(service_, key, [answer, entries, e, asked](const QString &value, const QString &error) {
        if (!entries.lock())
            return; // that store has been replaced
        // A write asked for while the store read makes its answer stale.
        if (e->generation != asked)
            return answer->give(*e->latest);
        if (!error.isEmpty())
            log(QStringLiteral("CredentialStore: read failed: %1").arg(error));
        answer->give(value);
    });
}

// Writes asked for while one runs collapse into the last. With A, B and C in quick succession, A
// goes to the backend, C replaces B in `next`, and the backend sees A then C; the callbacks of B
// and C both get C's result.
void CredentialStore::write(const QString &key, const QString &value, std::function<void(bool)> done)
{
    const std::shared_ptr<Entry> e = entry(service_, key);
    ++e->generation;
    e->latest = value;
    e->next = value;
    e->waiting.push_back(std::move(done));
    if (!e->writing)
        startNextWrite(service_, key, e);
}

void CredentialStore::startNextWrite(const QString &service, const QString &key, const std::shared_ptr<Entry> &e)
{
    if (!e->next) {
        e->writing = false;
        return;
    }
    e->writing = true;
    // Value and callbacks are taken out before the backend is called, so a write asked for
    // meanwhile starts a new batch and is not reported with this one.
    const QString value = *e->next;
    e->next.reset();
    std::vector<std::function<void(bool)>> told = std::move(e->waiting);
    e->waiting.clear();
    const std::weak_ptr<QHash<QString, std::shared_ptr<Entry>>> entries = entries_;
    backend_->write(service, key, value, [this, entries, e, service, key, told](bool ok, const QString &error) {
        if (!ok)
            log(QStringLiteral("CredentialStore: write failed: %1").arg(error));
        // `writing` is still true here, so a callback that writes the same entry again only queues
        // its value; the startNextWrite() call below then picks it up.
        for (const auto &done : told)
            if (done)
                done(ok);
        if (entries.lock() != entries_)
            return; // that store has been replaced
        startNextWrite(service, key, e);
    });
}

// An entry counts at most twice, once for the running write and once for the queued one, however
// many calls were merged into the latter.
int CredentialStore::pendingWrites() const
{
    int n = 0;
    for (const std::shared_ptr<Entry> &e : std::as_const(*entries_))
        n += (e->writing ? 1 : 0) + (e->next ? 1 : 0);
    return n;
}

void CredentialStore::finishPendingWrites(int boundMs)
{
    const QDeadlineTimer deadline(boundMs);
    // Answers need a running event loop, so it turns in slices of 20 ms with the count and
    // deadline checked between them; the wait can overrun the bound by about one slice.
    while (pendingWrites() > 0 && !deadline.hasExpired()) {
        QEventLoop loop;
        QTimer::singleShot(20, &loop, &QEventLoop::quit);
        loop.exec();
    }
}

} // namespace platform
