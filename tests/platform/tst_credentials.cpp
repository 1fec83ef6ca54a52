// The credential store over a store that answers only when the test lets
// it: a read answers what the last write or delete left, however far the
// store has got; writes of one entry reach the store one at a time, in
// order; a read the store never answers ends empty after the bound; the
// writes left when the client quits are waited for, up to a bound.

#include "platform/core/CredentialStore.h"
#include "support/LogRecorder.h"

#include <QHash>
#include <QTest>
#include <QTimer>

#include <functional>
#include <optional>

using platform::CredentialStore;

namespace {

// Answers nothing until told to: the held calls run in the order made.
class HeldStore : public CredentialStore::Backend {
public:
    QHash<QString, QString> stored;
    QList<std::function<void()>> heldReads, heldWrites;
    QStringList written; // what reached the store, in order

    void read(const QString &, const QString &key, std::function<void(const QString &, const QString &)> done) override
    {
        heldReads << [this, key, done] { done(stored.value(key), QString()); };
    }
    void write(const QString &, const QString &key, const QString &value,
               std::function<void(bool, const QString &)> done) override
    {
        heldWrites << [this, key, value, done] {
            written << value;
            if (value.isEmpty())
                stored.remove(key);
            else
                stored.insert(key, value);
            done(true, QString());
        };
    }
    void releaseWrite() { heldWrites.takeFirst()(); }
    void releaseRead() { heldReads.takeFirst()(); }
};

} // namespace

class TestCredentials : public QObject {
    Q_OBJECT

    CredentialStore &store = CredentialStore::standard();
    HeldStore *held = nullptr;
    testsupport::LogRecorder logs;

    // Starts a read; the answer lands in the returned slot.
    std::shared_ptr<std::optional<QString>> read(const QString &key = QStringLiteral("password"))
    {
        auto answer = std::make_shared<std::optional<QString>>();
        store.read(key, this, [answer](const QString &value) { *answer = value; });
        return answer;
    }

private slots:
    void init()
    {
        auto backend = std::make_unique<HeldStore>();
        held = backend.get();
        store.setBackend(std::move(backend));
        logs.clear();
    }
    void cleanupTestCase() { store.setBackend(nullptr); }

    // The stored password surviving a refused login's delete, and a read
    // coming back empty after a store: each read overtook a write.
    void readAfterAHeldWriteOrDelete()
    {
        held->stored.insert("password", "old");
        store.write("password", "s3cret");
        auto afterWrite = read();
        QTRY_VERIFY(afterWrite->has_value());
        QCOMPARE(**afterWrite, QString("s3cret"));
        QVERIFY(held->heldReads.isEmpty()); // answered without asking the store

        store.write("password", QString()); // the delete waits for the write
        QCOMPARE(held->heldWrites.size(), 1);
        auto afterDelete = read();
        QTRY_VERIFY(afterDelete->has_value());
        QCOMPARE(**afterDelete, QString());
        QCOMPARE(store.pendingWrites(), 2);

        held->releaseWrite();
        QCOMPARE(held->heldWrites.size(), 1);
        held->releaseWrite();
        QCOMPARE(held->written, (QStringList{"s3cret", ""}));
        QVERIFY(!held->stored.contains("password"));
        QCOMPARE(store.pendingWrites(), 0);

        // Done: reads ask the store again.
        auto later = read();
        QCOMPARE(held->heldReads.size(), 1);
        held->releaseRead();
        QTRY_VERIFY(later->has_value());
        QCOMPARE(**later, QString());
    }

    // Writes asked for while one is under way: only the last reaches the
    // store after it, and every caller hears how its value went.
    void writesInBetweenAreReplaced()
    {
        int told = 0;
        store.write("password", "a", [&](bool ok) { told += ok ? 1 : 0; });
        store.write("password", "b", [&](bool ok) { told += ok ? 1 : 0; });
        store.write("password", "c", [&](bool ok) { told += ok ? 1 : 0; });
        held->releaseWrite();
        QCOMPARE(held->heldWrites.size(), 1);
        held->releaseWrite();
        QCOMPARE(held->written, (QStringList{"a", "c"}));
        QCOMPARE(told, 3);
        QCOMPARE(held->stored.value("password"), QString("c"));
    }

    // The store was reading when a write was asked for: its answer is stale.
    void readOvertakenByAWrite()
    {
        held->stored.insert("password", "old");
        auto answer = read();
        QCOMPARE(held->heldReads.size(), 1);
        store.write("password", "new");
        held->releaseWrite();
        held->releaseRead();
        QTRY_VERIFY(answer->has_value());
        QCOMPARE(**answer, QString("new"));
    }

    // A store that never answers: the read ends empty at the bound, once.
    void readNeverAnswered()
    {
        const int bound = CredentialStore::readBoundMs;
        CredentialStore::readBoundMs = 50;
        held->stored.insert("password", "s3cret");
        int answers = 0;
        QString value = "unset";
        store.read("password", this, [&](const QString &v) {
            ++answers;
            value = v;
        });
        QTRY_COMPARE(answers, 1);
        QCOMPARE(value, QString());
        QCOMPARE(logs.count("read not answered in time"), 1);
        held->releaseRead(); // far too late
        QCOMPARE(answers, 1);
        CredentialStore::readBoundMs = bound;
    }

    // The screen that asked has gone: nobody is called.
    void readForAContextThatHasGone()
    {
        auto context = std::make_unique<QObject>();
        bool called = false;
        store.read("password", context.get(), [&](const QString &) { called = true; });
        context.reset();
        held->releaseRead(); // answers at once, to nobody
        QVERIFY(!called);
    }

    // Before quitting: the writes under way are waited for, and a store
    // that never answers holds the quit up no longer than the bound.
    void pendingWritesFinishBeforeQuitting()
    {
        store.write("password", "s3cret");
        store.write("password", QString());
        QTimer::singleShot(0, this, [this] {
            held->releaseWrite();
            QTimer::singleShot(0, this, [this] { held->releaseWrite(); });
        });
        store.finishPendingWrites(10000);
        QCOMPARE(store.pendingWrites(), 0);
        QCOMPARE(held->written, (QStringList{"s3cret", ""}));

        store.write("password", "never");
        store.finishPendingWrites(50);
        QCOMPARE(store.pendingWrites(), 1);
    }
};

QTEST_MAIN(TestCredentials)
#include "tst_credentials.moc"
