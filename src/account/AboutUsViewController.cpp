#include "account/AboutUsViewController.h"

#include "platform/Application.h"
#include "platform/Device.h"
#include "platform/Edition.h"
#include "platform/ImageBarButton.h"
#include "platform/Images.h"
#include "platform/NavigationController.h"
#include "platform/View.h"
#include "ui/AppDelegate.h"
#include "ui/SkinUtil.h"

#include <QLabel>
#include <QPushButton>
#include <QUrl>

using namespace platform;

namespace {
QFont systemFont(int size)
{
    QFont f;
    f.setPixelSize(size);
    return f;
}

QLabel *textLine(QWidget *parent, const QRectF &frame, int fontSize, const QString &colour, const QString &text,
                 Qt::Alignment align = Qt::AlignCenter)
{
    auto *l = new QLabel(parent);
    l->setTextFormat(Qt::PlainText);
    l->setGeometry(frame.toRect());
    l->setFont(systemFont(fontSize));
    l->setAlignment(align);
    SkinUtil::applyTextColor(l, colour);
    l->setText(text);
    return l;
}

QLabel *imageView(QWidget *parent, const QRectF &frame, const QString &name)
{
    auto *l = new QLabel(parent);
    l->setGeometry(frame.toRect());
    l->setScaledContents(true);
    l->setPixmap(Images::named(name));
    l->setProperty("imageName", name);
    return l;
}

void separator(QWidget *parent, int y)
{
    auto *line = new QWidget(parent);
    line->setGeometry(11, y, 298, 1);
    SkinUtil::applyBackgroundColor(line, QStringLiteral("AboutUsViewControllerSub"));
}
} // namespace

AboutUsViewController::AboutUsViewController() = default;

void AboutUsViewController::viewDidLoad()
{
    appDelegate = AppDelegate::shared();
    QWidget *v = view();
    setPatternBackground(v, Images::skin(QStringLiteral("%@_list_bg")));
    setTitle(QStringLiteral("关于Dovrin"));
    if (NavigationController *nav = navigationController())
        nav->navigationBar()->setBackgroundImage(Images::skin(
            Device::current().isSystem7OrLater() ? QStringLiteral("%@_title_bg_ios7") : QStringLiteral("%@_title_bg")));
    auto *back = new ImageBarButton(QStringLiteral("title_back"));
    connect(back, &QAbstractButton::clicked, this, &AboutUsViewController::cancel);
    navigationItem().leftItems = {BarButtonItem::custom(back), BarButtonItem::fixedSpace(5)};
    updateNavigationItem();

    const Edition &edition = Edition::current();
    imageView(v, QRectF(126.5, 58, 67, 67), QStringLiteral("aboutUsLogo"));
    textLine(v, QRectF(10, 142, 300, 15), 13, QStringLiteral("AboutUsViewControllerTitle"),
             QStringLiteral("Tarvex iPhone版"));
    textLine(v, QRectF(10, 168, 300, 15), 12, QStringLiteral("AboutUsViewControllerVersion"),
             QStringLiteral("v%1").arg(edition.displayVersion));
    separator(v, 245);

    auto *strip = new QPushButton(v);
    strip->setObjectName(QStringLiteral("phoneStrip"));
    strip->setFlat(true);
    strip->setStyleSheet(QStringLiteral("QPushButton { background: transparent; border: none; }"));
    strip->setGeometry(18, 246, 284, 46);
    connect(strip, &QPushButton::clicked, this, &AboutUsViewController::callPhone);
    phoneStrip_ = strip;
    QLabel *phone = textLine(strip, QRectF(0, 15.5, 180, 15), 13, QStringLiteral("AboutUsViewControllerPhone"),
                             QStringLiteral("客服电话：%1").arg(edition.customerServicePhone),
                             Qt::AlignLeft | Qt::AlignVCenter);
    QLabel *arrow = imageView(strip, QRectF(269, 15.5, 15, 15), Images::skinned(QStringLiteral("%@_icon_12")));
    // Taps on the label and the arrow go to the strip.
    for (QWidget *w : {static_cast<QWidget *>(phone), static_cast<QWidget *>(arrow)})
        w->setAttribute(Qt::WA_TransparentForMouseEvents);
    separator(v, 292);

    textLine(v, QRectF(10, 355, 300, 13), 12, QStringLiteral("AboutUsViewControllerZName"), edition.rightsChineseName);
    textLine(v, QRectF(10, 380, 300, 11), 10, QStringLiteral("AboutUsViewControllerCopy"), edition.rightsCopyright);
    textLine(v, QRectF(10, 401, 300, 11), 10, QStringLiteral("AboutUsViewControllerEName"), edition.rightsEnglishName);
}

void AboutUsViewController::cancel()
{
    if (NavigationController *nav = navigationController())
        if (nav->topViewController() == this)
            nav->popViewControllerAnimated(true);
}

void AboutUsViewController::callPhone()
{
    Application::instance().openURL(QUrl(QStringLiteral("tel:%1").arg(Edition::current().customerServicePhone)));
}
