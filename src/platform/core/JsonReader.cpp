/*
 * Turns JSON bytes into a QJsonValue and reads single values leniently, converting by the type
 * that arrives. Both parse overloads end in parseQuietly, which parses first and then checks the
 * nesting; parse itself adds only the log line. The readers text, integer and boolean keep no
 * state and report no error: a value they cannot read gives a null string, 0 or false.
 */
#include "platform/core/JsonReader.h"

#include "platform/core/Log.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

#include <climits>
#include <cmath>

namespace platform {
namespace {

// Deepest nesting of arrays and objects in a text already known to be JSON.
int nestingDepth(const QByteArray &json)
{
    // Counts brackets outside strings and keeps the highest count: {"a":[1]} gives 2, {"a":"[["}
    // gives 1. Going byte by byte works because no byte of a multi-byte UTF-8 character equals a
    // quote, backslash or bracket.
    int depth = 0, deepest = 0;
    bool inString = false;
    for (qsizetype i = 0; i < json.size(); ++i) {
        const char c = json[i];
        if (inString) {
            // Skips the escaped byte, so that \" does not end the string.
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            deepest = std::max(deepest, ++depth);
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return deepest;
}

int clampToInt(double d)
{
    // Casting NaN or a number outside the int range is undefined, so these cases are settled
    // before the cast.
    if (std::isnan(d))
        return 0;
    if (d >= double(INT_MAX))
        return INT_MAX;
    if (d <= double(INT_MIN))
        return INT_MIN;
    return int(d); // truncates toward zero
}

} // namespace

std::optional<QJsonValue> JsonReader::parse(const QString &text)
{
    return parse(text.toUtf8());
}

std::optional<QJsonValue> JsonReader::parse(const QByteArray &utf8)
{
    QString error;
    std::optional<QJsonValue> value = parseQuietly(utf8, &error);
    if (!value)
        log(error);
    return value;
}

std::optional<QJsonValue> JsonReader::parseQuietly(const QByteArray &utf8, QString *errorLine)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(utf8, &error);
    if (error.error != QJsonParseError::NoError) {
        *errorLine = QStringLiteral("JsonReader: %1 at offset %2").arg(error.errorString()).arg(error.offset);
        return std::nullopt;
    }
    // Comes after the parse because the count relies on balanced brackets and closed strings.
    // Depth 32 passes, 33 fails.
    if (nestingDepth(utf8) > maxDepth) {
        *errorLine = QStringLiteral("JsonReader: nesting deeper than %1").arg(maxDepth);
        return std::nullopt;
    }
    if (doc.isObject())
        return QJsonValue(doc.object());
    return QJsonValue(doc.array());
}

QString JsonReader::text(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::String: return value.toString();
    case QJsonValue::Double: {
        const double d = value.toDouble();
        // The bound also keeps infinities and huge numbers away from the qint64 cast.
        if (d == std::trunc(d) && std::fabs(d) < 9007199254740992.0) // 2^53: exact as an integer
            return QString::number(qint64(d));
        return QString::number(d, 'g', QLocale::FloatingPointShortest);
    }
    case QJsonValue::Bool: return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    default: return QString();
    }
}

int JsonReader::integer(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::Double: return clampToInt(value.toDouble());
    case QJsonValue::Bool: return value.toBool() ? 1 : 0;
    case QJsonValue::String: {
        const QString s = value.toString();
        qsizetype i = 0;
        while (i < s.size() && s[i].isSpace())
            ++i;
        bool negative = false;
        if (i < s.size() && (s[i] == '+' || s[i] == '-'))
            negative = s[i++] == '-';
        qint64 n = 0;
        for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) {
            n = n * 10 + (s[i].unicode() - '0');
            // Stopping here keeps a long run of digits from overflowing qint64. The limit is one
            // above INT_MAX so that -2147483648 is read in full; 99999999999 stops at 9999999999
            // and clamps to INT_MAX.
            if (n > qint64(INT_MAX) + 1)
                break;
        }
        return clampToInt(double(negative ? -n : n));
    }
    default: return 0;
    }
}

bool JsonReader::boolean(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::Bool: return value.toBool();
    case QJsonValue::Double: return value.toDouble() != 0;
    case QJsonValue::String: {
        const QString s = value.toString();
        qsizetype i = 0;
        while (i < s.size() && s[i].isSpace())
            ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-'))
            ++i;
        while (i < s.size() && s[i] == '0')
            ++i;
        // "000" ends here as false; "-05" goes on to the 5 and is true; "0.5" halts at the point
        // and is false.
        if (i == s.size())
            return false;
        const QChar c = s[i];
        return c == 'Y' || c == 'y' || c == 'T' || c == 't' || (c >= '1' && c <= '9');
    }
    default: return false;
    }
}

} // namespace platform
