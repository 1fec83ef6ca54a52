#pragma once

#include "platform/views/View.h"

#include <QColor>
#include <QFont>
#include <QRect>
#include <QString>

class QLabel;
class QPixmap;
class QPushButton;
class QWidget;
class TextField;

// The looks that screens share and the skin colour table does not hold:
// metrics, colours, text styles, the overlay texts, and the small view
// factories. A screen names these; it does not repeat the literals.
namespace looks {

// Metrics in points.
constexpr int kScreenWidth = 320;
constexpr int kStatusBarHeight = 20;
constexpr int kNavigationBarHeight = 44;
constexpr int kTabBarHeight = 50;

// What a screen's view has below the status and navigation bars; a tab root
// loses the last kTabBarHeight points of it under the tab bar.
int heightBelowBar();

// Frames are laid out in points, some of them on half points: every screen
// rounds them the same way, half away from zero.
inline int px(qreal points)
{
    return qRound(points);
}
inline QRect frame(qreal x, qreal y, qreal w, qreal h)
{
    return QRect(px(x), px(y), px(w), px(h));
}

// Colours.
inline QColor darkText()
{
    return platform::rgb(36, 32, 31);
}
inline QColor greyText()
{
    return platform::rgb(99, 99, 99);
}
inline QColor deepGreyText()
{
    return platform::rgb(66, 66, 66);
}
inline QColor orangeText()
{
    return platform::rgb(227, 92, 49);
}
inline QColor segmentBackground()
{
    return platform::rgb(238, 238, 238);
}
inline QColor formBackground()
{
    return platform::rgb(234, 234, 234);
}
// The one-point lines of rows and cards.
inline QColor lineGrey()
{
    return platform::rgb(216, 216, 216);
}
// A shade lighter: the divider between the workbench's two sort headers.
inline QColor paleLineGrey()
{
    return platform::rgb(218, 218, 218);
}

// The system font at a pixel size.
QFont systemFont(int size, bool bold = false);

// A label's text: size in pixels, weight, colour and alignment.
struct TextStyle {
    int size = 13;
    bool bold = false;
    QColor colour = Qt::black;
    Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter;

    QFont font() const { return systemFont(size, bold); }
    TextStyle aligned(Qt::Alignment a) const
    {
        TextStyle s = *this;
        s.align = a;
        return s;
    }
    TextStyle coloured(const QColor &c) const
    {
        TextStyle s = *this;
        s.colour = c;
        return s;
    }
};

inline const TextStyle kFieldText{13, false, greyText()};
inline const TextStyle kCaption{12, false, greyText()};
inline const TextStyle kSmallText{11, false, greyText()};
// The hint over an empty text box.
inline const TextStyle kHintText{13, false, platform::rgb(180, 180, 180)};

// Overlay texts while a request runs.
inline const QString kLoadingText = QStringLiteral("Tavi正在努力加载中");
inline const QString kSubmittingText = QStringLiteral("提交中");
inline const QString kUpdatingText = QStringLiteral("更新中");
inline const QString kFetchingText = QStringLiteral("载入中");

// A label that shows its text as plain text: text from the server is never
// taken as markup or links. It keeps what its frame could show of the text
// (a server text may be megabytes long); any text that might show stays whole.
QLabel *plainLabel(QWidget *parent, const QRect &frame, const QString &text, const TextStyle &style);
// Sets a label's text as plainLabel does, to what the label could show.
void setShownText(QLabel *label, const QString &text);
// A label showing a named image scaled to its frame; its name is kept in
// the "imageName" property, for tests and for a later image change.
QLabel *imageLabel(QWidget *parent, const QRect &frame, const QString &name);
// Shows another named image in such a label (a reused row's).
void showImage(QLabel *label, const QString &name);
// Sets a widget's text colour through its palette.
void setTextColour(QWidget *widget, const QColor &colour);
// A plain view filled with one colour: lines, boxes.
QWidget *filledRect(QWidget *parent, const QRect &frame, const QColor &colour);
// A button that is only its image (none: an invisible tap area), drawn at
// the frame's size with no border or panel; the image's name is kept in
// the "imageName" property.
QPushButton *flatButton(QWidget *parent, const QRect &frame, const QString &image = QString());

// A plain label whose colour comes from the skin colour table by name.
QLabel *skinLabel(QWidget *parent, const QRect &frame, const QString &text, const TextStyle &style,
                  const QString &colourName);
// A one-point separator coloured from the skin colour table by name.
QWidget *separatorLine(QWidget *parent, const QRect &frame, const QString &colourName);

// The skin's input background ("%@_input_txt") stretched to a size with
// 10-point caps.
QPixmap inputBackground(const QSize &size);
// The inset text field of the forms: field text on the input background.
TextField *formField(QWidget *parent, const QRect &frame, int tag, const QString &placeholder);

} // namespace looks
