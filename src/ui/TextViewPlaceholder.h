#pragma once

#include <QRect>
#include <QString>

class QLabel;
class QPlainTextEdit;
class QWidget;

namespace looks {
struct TextStyle;
}

namespace ui {

// Where and what the hint over an empty text view shows.
struct Placeholder {
    QRect frame;
    QString text;
};

// The hint over an empty text view, a plain label in `parent`. It lets taps
// through to the view; once the view holds text it is emptied and shrunk to
// a zero frame, and when the view is emptied again it shows `comeBack`
// (`shown` unless given).
QLabel *addPlaceholder(QPlainTextEdit *textView, QWidget *parent, const Placeholder &shown,
                       const looks::TextStyle &style, Placeholder comeBack = {});

} // namespace ui
