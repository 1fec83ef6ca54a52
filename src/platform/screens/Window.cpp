/*
 * Hosts the root screen, the keyboard and the status bar in one fixed-size widget, and tells the
 * root when it appears and disappears. The window shares ownership of the root controller, whose
 * view is only lent to the widget tree and is taken out before the window goes. On system 7 and
 * later a repaint of the status bar queues a reading of the pixels under it, which picks black or
 * white text.
 */
#include "platform/screens/Window.h"

#include "platform/core/Application.h"
#include "platform/core/Bundle.h"
#include "platform/core/Device.h"

#include <QChildEvent>
#include <QPainter>
#include <QTime>
#include <QTimer>

namespace platform {
namespace {
// Not an owner: makeKeyAndVisible sets it, and the destructor of the window it points to clears
// it.
Window *gKeyWindow = nullptr;
}

StatusBar::StatusBar(QWidget *parent) : QWidget(parent), activity_(new QLabel(this))
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    activity_->setText(QStringLiteral("⟳"));
    activity_->setGeometry(6, 0, 20, 20);
    activity_->setVisible(Application::instance().networkActivityIndicatorVisible());
    connect(&Application::instance(), &Application::networkActivityIndicatorChanged, activity_, &QLabel::setVisible);
}

bool StatusBar::activityIndicatorShown() const
{
    // isHidden asks about the label's own state, so the answer holds even while the window is not
    // shown.
    return !activity_->isHidden();
}

QColor StatusBar::textColour() const
{
    // The condition groups as (before system 7, or light_), so the old black bar gets white text
    // whatever light_ says.
    return !Device::current().isSystem7OrLater() || light_ ? QColor(Qt::white) : QColor(Qt::black);
}

void StatusBar::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const bool overlaid = Device::current().isSystem7OrLater();
    if (!overlaid)
        p.fillRect(rect(), Qt::black);
    p.setPen(textColour());
    QFont f = font();
    f.setPixelSize(12);
    f.setBold(true);
    p.setFont(f);
    p.drawText(rect(), Qt::AlignCenter, QTime::currentTime().toString(QStringLiteral("HH:mm")));
    // Whatever repainted under the bar may have changed its brightness; it is
    // read once the painting is done.
    if (overlaid && !readPending_) {
        // Paints that come before the timer fires share one reading.
        readPending_ = true;
        QTimer::singleShot(0, this, &StatusBar::readContentUnder);
    }
}

void StatusBar::readContentUnder()
{
    readPending_ = false;
    QWidget *under = contentUnder ? contentUnder() : nullptr;
    if (!under || !under->isVisible() || !Device::current().isSystem7OrLater())
        return;
    // Where the screen draws nothing the window's black shows.
    QImage image(size(), QImage::Format_RGB32);
    image.fill(Qt::black);
    // mapFrom needs the bar's parent to be an ancestor of the widget under it, so contentUnder
    // must return a widget from inside the same window.
    const QPoint origin = under->mapFrom(parentWidget(), pos());
    under->render(&image, QPoint(), QRegion(QRect(origin, size())));
    qint64 sum = 0;
    for (int y = 0; y < image.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            sum += qGray(line[x]);
    }
    // Compares the mean grey with 128 without dividing: a bar of 320 by 20 has 6400 pixels, so a
    // sum below 819200 counts as dark content.
    const bool light = sum < qint64(128) * image.width() * image.height();
    // This return also ends the cycle: update() below causes a repaint and so another reading,
    // which stops here once the colour has settled.
    if (light == light_)
        return;
    light_ = light;
    QPalette palette = activity_->palette();
    palette.setColor(QPalette::WindowText, textColour());
    activity_->setPalette(palette);
    update();
}

Window::Window() : statusBar_(new StatusBar(this)), keyboard_(new Keyboard(this))
{
    // Looks root_ up at each call, so it follows a change of root, and tests isViewLoaded first so
    // that a reading does not load a view.
    statusBar_->contentUnder = [this]() -> QWidget * {
        return root_ && root_->isViewLoaded() ? root_->view() : nullptr;
    };
    const Device &d = Device::current();
    setFixedSize(d.screenWidth, d.screenHeight);
    // The application icon's badge shows in the window title.
    auto showBadge = [this](int badge) {
        const QString name = Bundle::current().displayName;
        // A badge of 3 gives "Name (3)"; zero or less leaves the bare name.
        setWindowTitle(badge > 0 ? QStringLiteral("%1 (%2)").arg(name).arg(badge) : name);
    };
    showBadge(Application::instance().badgeNumber());
    connect(&Application::instance(), &Application::badgeNumberChanged, this, showBadge);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::black);
    setPalette(p);
    setAutoFillBackground(true);
    statusBar_->setGeometry(0, 0, d.screenWidth, 20);
    // No text field takes the focus until the user taps one; a tap
    // elsewhere does not take it from the field being edited (screens close
    // their keyboards themselves).
    setFocusPolicy(Qt::TabFocus);
}

Window::~Window()
{
    // The view belongs to its controller, which others may still hold; left in place, it would be
    // deleted with the window's children.
    if (root_ && root_->isViewLoaded())
        root_->view()->setParent(nullptr);
    if (gKeyWindow == this)
        gKeyWindow = nullptr;
}

Window *Window::keyWindow()
{
    return gKeyWindow;
}

QRect Window::rootRect() const
{
    // For a screen of 320 by 480 this gives a top of 20 and a height of 460 before system 7, and
    // the full 480 from then on.
    const int top = Device::current().isSystem7OrLater() ? 0 : 20;
    return QRect(0, top, width(), height() - top);
}

void Window::setRootViewController(ViewControllerPtr root)
{
    if (root_) {
        // The old root hears of its disappearance while its view is still in the window. If it was
        // not visible, both calls do nothing.
        root_->beginAppearanceTransition(false, false);
        root_->endAppearanceTransition();
        if (root_->isViewLoaded())
            root_->view()->setParent(nullptr);
    }
    root_ = std::move(root);
    if (!root_)
        return;
    QWidget *v = root_->view();
    v->setParent(this);
    v->setGeometry(rootRect());
    v->show();
    stackChrome();
    // In a window not yet shown, the appearance waits for makeKeyAndVisible.
    if (isVisible()) {
        root_->beginAppearanceTransition(true, false);
        root_->endAppearanceTransition();
    }
}

void Window::makeKeyAndVisible()
{
    gKeyWindow = this;
    show();
    setFocus();
    if (root_ && !root_->isVisible()) {
        root_->beginAppearanceTransition(true, false);
        root_->endAppearanceTransition();
    }
}

void Window::resizeEvent(QResizeEvent *)
{
    if (keyboard_->isUp())
        keyboard_->setGeometry(keyboard_->restingFrame());
    if (root_ && root_->isViewLoaded())
        root_->view()->setGeometry(rootRect());
}

void Window::stackChrome()
{
    // The keyboard and the status bar stay above the screens, below alerts
    // and toasts.
    keyboard_->raise();
    statusBar_->raise();
}

void Window::childEvent(QChildEvent *event)
{
    QWidget::childEvent(event);
    // A view added again lands on top of its siblings and would cover the keyboard and the status
    // bar.
    if (event->added() && root_ && root_->isViewLoaded() && event->child() == root_->view())
        stackChrome();
}

} // namespace platform
