#pragma once

#include <QColor>
#include <QString>

class QObject;
class QWidget;
class QPixmap;

namespace platform {

// The phone platform's integer view tag, used by screens with several lists
// to tell which one sent a callback.
void setViewTag(QObject *view, int tag);
int viewTag(const QObject *view); // 0 when none is set
QWidget *viewWithTag(QWidget *root, int tag);

// A view background of an image repeated as a pattern.
void setPatternBackground(QWidget *view, const QPixmap &pattern);
void setBackgroundColor(QWidget *view, const QColor &color);

// Colours given as whole numbers 0..255.
inline QColor rgb(int r, int g, int b)
{
    return QColor(r, g, b);
}

} // namespace platform
