#pragma once

// Helpers for screen tests: find what the user sees and act as a user would.

#include "net/Edition.h"
#include "platform/views/AlertView.h"
#include "platform/views/ProgressOverlay.h"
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

// Closes every alert on screen without a button, as Escape would: no
// alert of one test is left for the next, and no answer is given.
inline void dismissAlerts()
{
    while (platform::AlertView *alert = currentAlert())
        alert->dismiss();
}

// The progress overlays over a view or the views inside it, in creation
// order, those on their way out included.
inline QList<platform::ProgressOverlay *> overlaysIn(const QWidget *in)
{
    return in->findChildren<platform::ProgressOverlay *>();
}

// An overlay over `in` with this label (any label when empty), showing or
// on its way out; null when there is none.
inline platform::ProgressOverlay *anyOverlay(const QWidget *in, const QString &label = {})
{
    for (platform::ProgressOverlay *o : overlaysIn(in))
        if (label.isEmpty() || o->labelText() == label)
            return o;
    return nullptr;
}

// An overlay showing over `in` with this label (any label when empty), or null.
inline platform::ProgressOverlay *shownOverlay(const QWidget *in, const QString &label = {})
{
    for (platform::ProgressOverlay *o : overlaysIn(in))
        if (o->isShowing() && (label.isEmpty() || o->labelText() == label))
            return o;
    return nullptr;
}

// The labels of the overlays showing over `in`, in creation order.
inline QStringList shownOverlayLabels(const QWidget *in)
{
    QStringList labels;
    for (platform::ProgressOverlay *o : overlaysIn(in))
        if (o->isShowing())
            labels << o->labelText();
    return labels;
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
