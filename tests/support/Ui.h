#pragma once

// Helpers for screen tests: find what the user sees and act as a user would.

#include "net/Edition.h"
#include "platform/views/AlertView.h"
#include "platform/views/Toast.h"

#include <QApplication>
#include <QLineEdit>
#include <QStringList>
#include <QTest>
#include <QWidget>

namespace testsupport {

// The texts of the toasts now on screen, oldest first.
inline QStringList toastTexts()
{
    QStringList texts;
    for (QWidget *top : QApplication::topLevelWidgets())
        for (platform::Toast *t : top->findChildren<platform::Toast *>())
            if (t->isVisible())
                texts << t->text();
    return texts;
}

// The alert on screen, or null.
inline platform::AlertView *currentAlert()
{
    for (QWidget *top : QApplication::topLevelWidgets())
        for (platform::AlertView *a : top->findChildren<platform::AlertView *>())
            if (a->isVisible())
                return a;
    return nullptr;
}

// Clicks a widget's centre with the mouse.
inline void tap(QWidget *w)
{
    QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
}

// Focuses the field, clears it and types the text key by key.
inline void typeInto(QLineEdit *field, const QString &text)
{
    tap(field);
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Backspace);
    QTest::keyClicks(field, text);
}

// A widget's frame in the coordinates of an ancestor.
inline QRect frameIn(const QWidget *w, const QWidget *ancestor)
{
    return QRect(w->mapTo(ancestor, QPoint(0, 0)), w->size());
}

// Points the client at a port where nothing listens for as long as it
// lives, so every request fails like a dead server; restores the URL even
// when a check fails on the way.
class DeadServer {
public:
    DeadServer() : base_(net::Edition::current().serverBaseURL)
    {
        net::Edition::current().setServerBaseURL(QStringLiteral("http://127.0.0.1:1/RepairServer"));
    }
    ~DeadServer() { net::Edition::current().setServerBaseURL(base_); }
    DeadServer(const DeadServer &) = delete;
    DeadServer &operator=(const DeadServer &) = delete;

private:
    QString base_;
};

} // namespace testsupport
