/*
 * Builds the labels, buttons, lines and form fields that screens are made of, each created under
 * the given parent. The label factories build on each other: skinLabel() starts from plainLabel()
 * and then applies a skin colour, and imageLabel() loads its picture through showImage(). Text
 * passes through setShownText(), which measures against the label's current font and size, so
 * those have to be set first.
 */
#include "ui/Looks.h"

#include "platform/core/Device.h"
#include "platform/core/Images.h"
#include "platform/core/TextCut.h"
#include "ui/SkinUtil.h"
#include "ui/TextField.h"

#include <QLabel>
#include <QPalette>
#include <QPushButton>

namespace looks {

int heightBelowBar()
{
    // A 480-point screen leaves 480 - 20 - 44 = 416 points.
    return platform::Device::current().screenHeight - kStatusBarHeight - kNavigationBarHeight;
}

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
    // Labels draw with WindowText and line edits with Text; setting both roles lets one helper
    // serve both.
    p.setColor(QPalette::WindowText, colour);
    p.setColor(QPalette::Text, colour);
    widget->setPalette(p);
}

QWidget *filledRect(QWidget *parent, const QRect &frame, const QColor &colour)
{
    auto *w = new QWidget(parent);
    w->setGeometry(frame);
    platform::setBackgroundColor(w, colour);
    return w;
}

QPushButton *flatButton(QWidget *parent, const QRect &frame, const QString &image)
{
    auto *button = new QPushButton(parent);
    button->setGeometry(frame);
    button->setFlat(true);
    button->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; }"));
    if (!image.isEmpty()) {
        button->setIcon(QIcon(platform::Images::named(image)));
        // Without this the icon would be drawn at the style's default icon size, not the frame's.
        button->setIconSize(frame.size());
        button->setProperty("imageName", image);
    }
    return button;
}

QLabel *plainLabel(QWidget *parent, const QRect &frame, const QString &text, const TextStyle &style)
{
    auto *l = new QLabel(parent);
    l->setTextFormat(Qt::PlainText);
    l->setGeometry(frame);
    l->setFont(style.font());
    setTextColour(l, style.colour);
    l->setAlignment(style.align);
    // Has to follow setGeometry() and setFont(), because the cut depends on both.
    setShownText(l, text);
    return l;
}

void setShownText(QLabel *label, const QString &text)
{
    label->setText(platform::cutToFrame(text, label->font(), label->size()));
}

QLabel *imageLabel(QWidget *parent, const QRect &frame, const QString &name)
{
    auto *l = new QLabel(parent);
    l->setGeometry(frame);
    l->setScaledContents(true);
    showImage(l, name);
    return l;
}

void showImage(QLabel *label, const QString &name)
{
    // The property works as a cache key, so repeating a name skips the image lookup. A pixmap set
    // by another route would leave the key stale. Null names are excluded because an unset
    // property also reads as a null string and would compare equal.
    if (label->property("imageName").toString() == name && !name.isNull())
        return;
    label->setPixmap(platform::Images::named(name));
    label->setProperty("imageName", name);
}

QLabel *skinLabel(QWidget *parent, const QRect &frame, const QString &text, const TextStyle &style,
                  const QString &colourName)
{
    QLabel *l = plainLabel(parent, frame, text, style);
    // Applied last, over the style.colour that plainLabel() has set.
    SkinUtil::applyTextColor(l, colourName);
    return l;
}

QWidget *separatorLine(QWidget *parent, const QRect &frame, const QString &colourName)
{
    auto *line = new QWidget(parent);
    line->setGeometry(frame);
    SkinUtil::applyBackgroundColor(line, colourName);
    return line;
}

QPixmap inputBackground(const QSize &size)
{
    return platform::Images::stretched(platform::Images::skin(QStringLiteral("%@_input_txt")), size,
                                       QMargins(10, 10, 10, 10));
}

TextField *formField(QWidget *parent, const QRect &frame, int tag, const QString &placeholder)
{
    auto *field = new TextField(frame, parent);
    platform::setViewTag(field, tag);
    field->setPlaceholderText(placeholder);
    field->setFont(kFieldText.font());
    // A style sheet would paint the line edit's own panel over the image.
    setTextColour(field, kFieldText.colour);
    field->setAlignment(kFieldText.align);
    field->setBackgroundImage(inputBackground(field->size()));
    return field;
}

} // namespace looks
