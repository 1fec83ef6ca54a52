/*
 * Keeps an integer tag on any QObject as a dynamic property, finds widgets by that tag, and paints
 * backgrounds through the palette's Window role.
 */
#include "platform/views/View.h"

#include <QPalette>
#include <QPixmap>
#include <QVariant>
#include <QWidget>

namespace platform {

static const char kTagProperty[] = "platformViewTag";

void setViewTag(QObject *view, int tag)
{
    view->setProperty(kTagProperty, tag);
}

int viewTag(const QObject *view)
{
    // A missing property converts to 0, so an object tagged 0 cannot be told from an untagged one.
    return view ? view->property(kTagProperty).toInt() : 0;
}

QWidget *viewWithTag(QWidget *root, int tag)
{
    if (!root)
        return nullptr;
    if (viewTag(root) == tag)
        return root;
    // The search is recursive: nested widgets are found too, not just direct children.
    for (QWidget *child : root->findChildren<QWidget *>())
        if (viewTag(child) == tag)
            return child;
    return nullptr;
}

void setPatternBackground(QWidget *view, const QPixmap &pattern)
{
    QPalette p = view->palette();
    p.setBrush(QPalette::Window, QBrush(pattern));
    view->setPalette(p);
    view->setAutoFillBackground(true);
}

void setBackgroundColor(QWidget *view, const QColor &color)
{
    QPalette p = view->palette();
    p.setColor(QPalette::Window, color);
    view->setPalette(p);
    // A fully transparent colour turns filling off, so the parent shows through.
    view->setAutoFillBackground(color.alpha() > 0);
}

} // namespace platform
