#pragma once

// A finger on a list: drags through the window as touches would go.

#include "platform/views/ProgressOverlay.h"
#include "platform/views/TableView.h"
#include "support/TestServer.h"
#include "support/Ui.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QTest>
#include <QWindow>

namespace infotest {

// A reply envelope holding these records as its "data".
inline QByteArray page(const QJsonArray &records)
{
    return QJsonDocument(QJsonObject{{"data", records}}).toJson(QJsonDocument::Compact);
}

inline void drag(QWidget *window, QPoint from, QPoint to, int steps = 10)
{
    QWindow *w = window->windowHandle();
    QTest::mousePress(w, Qt::LeftButton, {}, from);
    for (int i = 1; i <= steps; ++i)
        QTest::mouseMove(w, from + (to - from) * i / steps, 20);
    QTest::mouseRelease(w, Qt::LeftButton, {}, to, 20);
}

// The list's loading overlay is showing.
inline bool loading(platform::TableView *table)
{
    for (auto *overlay : table->parentWidget()->findChildren<platform::ProgressOverlay *>())
        if (overlay->isShowing())
            return true;
    return false;
}

// Drags up until the end of the list as it is now is in view.
inline bool scrollToEnd(platform::TableView *table)
{
    QWidget *window = table->window();
    const QRect f = testsupport::frameIn(table, window);
    const qreal end = table->maximumOffset().y();
    for (int i = 0; i < 30 && table->contentOffset().y() < end; ++i)
        drag(window, QPoint(f.center().x(), f.bottom() - 20), QPoint(f.center().x(), f.top() + 20));
    return table->contentOffset().y() >= end;
}

// Drags down from the top far enough to pull.
inline void pull(platform::TableView *table)
{
    QWidget *window = table->window();
    const QRect f = testsupport::frameIn(table, window);
    for (int i = 0; i < 60 && table->contentOffset().y() > table->minimumOffset().y(); ++i) {
        const int length = int(qMin<qreal>(table->contentOffset().y() - table->minimumOffset().y(), f.height() - 40));
        drag(window, QPoint(f.center().x(), f.top() + 20), QPoint(f.center().x(), f.top() + 20 + qMax(length, 12)));
    }
    drag(window, QPoint(160, f.top() + 10), QPoint(160, f.top() + 300), 15);
}

inline platform::TableViewCell *lastRow(platform::TableView *table)
{
    return table->cellForRowAt(table->numberOfRows() - 1);
}

// The text of a named label in a cell; "<none>" when it holds none.
inline QString labelText(const QWidget *in, const char *name)
{
    auto *l = in ? in->findChild<QLabel *>(QLatin1String(name)) : nullptr;
    return l ? l->text() : QStringLiteral("<none>");
}

// Taps a row of the list in view.
inline void tapRow(platform::TableView *table, int row)
{
    table->scrollToRow(row, platform::TableView::ScrollPosition::Top, false);
    platform::TableViewCell *cell = table->cellForRowAt(row);
    QVERIFY(cell);
    QTest::mouseClick(table->window()->windowHandle(), Qt::LeftButton, {},
                      cell->mapTo(table->window(), QPoint(40, qMin(30, cell->height() / 2))));
}

} // namespace infotest

namespace infotest {

// Replies by path that outlive the session's clearing of the server at the
// start of each test: each request takes the next, the last repeats.
class Script : public QObject {
public:
    explicit Script(testsupport::TestServer &server) : server_(server)
    {
        connect(&server, &testsupport::TestServer::requestReceived, this,
                [this](const testsupport::RecordedRequest &r) {
                    QList<testsupport::ScriptedReply> &queue = replies_[r.path];
                    if (queue.isEmpty())
                        return;
                    server_.setReply(r.path, queue.size() == 1 ? queue.first() : queue.takeFirst());
                });
    }
    void queue(const QString &path, const testsupport::ScriptedReply &reply) { replies_[path].append(reply); }
    void queue(const QString &path, const QByteArray &json) { queue(path, testsupport::ScriptedReply::json(json)); }
    // Replaces whatever is still to come for the path.
    void set(const QString &path, const testsupport::ScriptedReply &reply) { replies_[path] = {reply}; }
    void set(const QString &path, const QByteArray &json) { set(path, testsupport::ScriptedReply::json(json)); }
    void clear() { replies_.clear(); }

private:
    testsupport::TestServer &server_;
    QHash<QString, QList<testsupport::ScriptedReply>> replies_;
};

} // namespace infotest
