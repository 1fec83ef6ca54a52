#include "ui/Looks.h"

#include "platform/Images.h"

#include <QLabel>
#include <QPalette>

namespace looks {

QFont systemFont(int size, bool bold)
{
    QFont f;
    f.setPixelSize(size);
    f.setBold(bold);
    return f;
}

void setTextColour(QWidget *widget, const QColor &colour)
{
    QPalette p = widget->palette();
    p.setColor(QPalette::WindowText, colour);
    p.setColor(QPalette::Text, colour);
    widget->setPalette(p);
}

QLabel *plainLabel(QWidget *parent, const QRect &frame, const QString &text, const TextStyle &style)
{
    auto *l = new QLabel(parent);
    l->setTextFormat(Qt::PlainText);
    l->setGeometry(frame);
    l->setFont(style.font());
    setTextColour(l, style.colour);
    l->setAlignment(style.align);
    l->setText(text);
    return l;
}

QLabel *imageLabel(QWidget *parent, const QRect &frame, const QString &name)
{
    auto *l = new QLabel(parent);
    l->setGeometry(frame);
    l->setScaledContents(true);
    l->setPixmap(platform::Images::named(name));
    l->setProperty("imageName", name);
    return l;
}

} // namespace looks
