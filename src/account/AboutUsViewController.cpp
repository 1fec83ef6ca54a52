/*
 * Builds an information page from the current Edition and dials the customer-service number when
 * its strip is tapped. viewDidLoad places the elements at fixed coordinates, from top to bottom,
 * and nothing here updates them afterwards. The strip's click goes to callPhone, which reads the
 * number from Edition again instead of taking it from the label's text.
 */
#include "account/AboutUsViewController.h"

#include "net/Edition.h"
#include "platform/core/Application.h"
#include "platform/core/Images.h"
#include "platform/screens/NavigationController.h"
#include "platform/views/ImageBarButton.h"
#include "platform/views/View.h"
#include "ui/Looks.h"
#include "ui/ScreenChrome.h"

#include <QLabel>
#include <QPushButton>
#include <QUrl>

using namespace platform;
using net::Edition;

namespace {
const QString kSeparatorColour = QStringLiteral("AboutUsViewControllerSub");

looks::TextStyle centred(int size)
{
    return looks::TextStyle{size}.aligned(Qt::AlignCenter);
}
} // namespace

AboutUsViewController::AboutUsViewController() = default;

void AboutUsViewController::viewDidLoad()
{
    QWidget *v = view();
    chrome::dress(*this, QStringLiteral("关于Dovrin"), chrome::kPushedBackground);
    chrome::addBackButton(*this);

    const Edition &edition = Edition::current();
    looks::imageLabel(v, looks::frame(126.5, 58, 67, 67), QStringLiteral("aboutUsLogo"));
    looks::skinLabel(v, QRect(10, 142, 300, 15), QStringLiteral("Tarvex iPhone版"), centred(13),
                     QStringLiteral("AboutUsViewControllerTitle"));
    looks::skinLabel(v, QRect(10, 168, 300, 15), QStringLiteral("v%1").arg(edition.displayVersion), centred(12),
                     QStringLiteral("AboutUsViewControllerVersion"));
    looks::separatorLine(v, QRect(11, 245, 298, 1), kSeparatorColour);

    // Spans 246 to 292, exactly between the separator lines at 245 and 292, so moving one means
    // moving the others. The label and the arrow are its children and use its coordinates: the
    // arrow's 269 + 15 = 284 ends at the strip's right edge.
    QPushButton *strip = looks::flatButton(v, QRect(18, 246, 284, 46));
    strip->setObjectName(QStringLiteral("phoneStrip"));
    connect(strip, &QPushButton::clicked, this, &AboutUsViewController::callPhone);
    // phoneStrip() returns null until this has run, and again once the button is destroyed,
    // because the QPointer clears itself.
    phoneStrip_ = strip;
    QLabel *phone = looks::skinLabel(strip, looks::frame(0, 15.5, 180, 15),
                                     QStringLiteral("客服电话：%1").arg(edition.customerServicePhone),
                                     looks::TextStyle{13}, QStringLiteral("AboutUsViewControllerPhone"));
    QLabel *arrow =
        looks::imageLabel(strip, looks::frame(269, 15.5, 15, 15), Images::skinned(QStringLiteral("%@_icon_12")));
    // Taps on the label and the arrow go to the strip.
    for (QWidget *w : {static_cast<QWidget *>(phone), static_cast<QWidget *>(arrow)})
        w->setAttribute(Qt::WA_TransparentForMouseEvents);
    looks::separatorLine(v, QRect(11, 292, 298, 1), kSeparatorColour);

    looks::skinLabel(v, QRect(10, 355, 300, 13), edition.rightsChineseName, centred(12),
                     QStringLiteral("AboutUsViewControllerZName"));
    looks::skinLabel(v, QRect(10, 380, 300, 11), edition.rightsCopyright, centred(10),
                     QStringLiteral("AboutUsViewControllerCopy"));
    looks::skinLabel(v, QRect(10, 401, 300, 11), edition.rightsEnglishName, centred(10),
                     QStringLiteral("AboutUsViewControllerEName"));
}

void AboutUsViewController::callPhone()
{
    // The tel: scheme makes this a dial request; the number goes in exactly as the edition holds
    // it.
    Application::instance().openURL(QUrl(QStringLiteral("tel:%1").arg(Edition::current().customerServicePhone)));
}
