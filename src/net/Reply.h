#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

namespace net {

// The server's reply envelope: {"data": records, "success": flag,
// "message": text}. A text that is not a JSON object (not JSON, too deep, a
// null text) reads as an envelope without data and with success false.
class Reply {
public:
    explicit Reply(const QString &text);

    // "data" as it came: QJsonValue::Undefined when missing, Null for null.
    QJsonValue data() const { return object_.value(QLatin1String("data")); }
    // "data" is a list or an object (an empty list counts: test emptiness).
    bool hasData() const { return data().isArray() || data().isObject(); }
    // "data" when it is a list; empty otherwise.
    QJsonArray dataList() const { return data().toArray(); }
    // "data" when it is an object; empty otherwise.
    QJsonObject dataObject() const { return data().toObject(); }
    // "success" read as a boolean; missing is false.
    bool success() const;
    // "message" as text; null when missing.
    QString message() const;

    const QJsonObject &object() const { return object_; }

private:
    QJsonObject object_;
};

} // namespace net
