#pragma once

#include <QJsonValue>
#include <QString>

#include <optional>

namespace platform {

// Reads the server's JSON texts. A missing key reads as QJsonValue::Undefined
// and a JSON null as QJsonValue::Null, so the two stay apart.
struct JsonReader {
    static constexpr int maxDepth = 32;

    // The value of a JSON text; nothing (and a log line) when the text is not
    // JSON or nests deeper than maxDepth arrays/objects.
    static std::optional<QJsonValue> parse(const QString &text);
    static std::optional<QJsonValue> parse(const QByteArray &utf8);
    // The same without the log line: safe on any thread. `error` gets the
    // line parse() would log.
    static std::optional<QJsonValue> parseQuietly(const QByteArray &utf8, QString *error);

    // A value as text: strings as they are, whole numbers as decimal text
    // (1203 -> "1203"), other numbers in their shortest form (12.5 -> "12.5"),
    // booleans as "1"/"0". Null, missing, lists and objects give a null QString.
    static QString text(const QJsonValue &value);

    // A value as an integer, read the way the phone platform reads a text:
    // leading spaces and a sign, then digits up to the first other character
    // ("12.7" -> 12, "12abc" -> 12, "abc" -> 0), clamped to the int range.
    // Numbers are truncated, true is 1; anything else gives 0.
    static int integer(const QJsonValue &value);

    // JSON true/false; numbers are true when not zero; texts are true when
    // they start with Y, y, T, t or a digit 1-9 (after spaces, a sign and
    // zeros); anything else, missing included, is false.
    static bool boolean(const QJsonValue &value);
};

} // namespace platform
