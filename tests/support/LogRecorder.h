#pragma once

// The client's log lines, kept for a test to read: many absences are only
// provable by the line the path that would act logs. Records while alive;
// TARVEX_TEST_LOG=1 also echoes every line, to follow a run.

#include "platform/core/Log.h"

#include <QDebug>
#include <QRegularExpression>
#include <QStringList>
#include <QTest>

namespace testsupport {

class LogRecorder {
public:
    LogRecorder()
    {
        const bool echo = qEnvironmentVariableIsSet("TARVEX_TEST_LOG");
        platform::setLogSink([this, echo](const QString &line) {
            lines << line;
            if (echo)
                qDebug().noquote() << line;
        });
    }
    ~LogRecorder() { platform::setLogSink({}); }
    LogRecorder(const LogRecorder &) = delete;
    LogRecorder &operator=(const LogRecorder &) = delete;

    QStringList lines; // in the order logged

    void clear() { lines.clear(); }
    // Whether a line holds `part`.
    bool has(const QString &part) const { return count(part) > 0; }
    // The lines holding `part`, or matching `pattern`.
    int count(const QString &part) const { return int(lines.filter(part).size()); }
    int count(const QRegularExpression &pattern) const { return int(lines.filter(pattern).size()); }
    // Prints what was logged when the current test failed: the road to a
    // failure is in the lines.
    void printIfFailed() const
    {
        if (QTest::currentTestFailed())
            qInfo().noquote() << lines.join(QLatin1Char('\n'));
    }
};

} // namespace testsupport
