#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QUrl>

#include <optional>

// What the home feed reads from its reply, apart from the screen: the
// banner address, the entries and what a tap on each entry opens.
namespace IndexFeed {

// Entry "type" codes; anything else is an inert row.
inline const QString kOrder = QStringLiteral("1");
inline const QString kThread = QStringLiteral("2");
inline const QString kNotice = QStringLiteral("3");

enum class Kind { Order, Thread, Notice, Inert };

constexpr int kOrderRowHeight = 53;
constexpr int kTextRowHeight = 62; // threads and notices
constexpr int kInertRowHeight = 100;

// One feed entry as the screens it opens need it; every text is empty when
// the server left it out.
struct Entry {
    Kind kind = Kind::Inert;
    QString title;
    QString content;
    QString iconName;       // orders only
    QString messageId;      // the target's id, as sent
    QString indexMessageId; // the entry's own id as decimal text ("12" from 12 or "12")
    QString repairStatus;   // orders only
    QString formType;       // orders only
};

Entry entry(const QJsonValue &value);
// The row kind alone, without reading the rest of the entry.
Kind kindOf(const QJsonValue &value);
int rowHeight(Kind kind);

// What a reply's "data" object holds for the screen.
struct Content {
    // The first banner picture; none when the reply names no usable one
    // (the banner then stays as it was).
    std::optional<QUrl> banner;
    // In the order given, each read by entry() when its row shows; a reply
    // without a list has no entries.
    QJsonArray entries;
};
Content content(const QJsonObject &data);

// The application image an entry names, or empty when the name could reach
// outside the application's own images.
QString iconImageName(const QString &iconName);

} // namespace IndexFeed
