#include "platform/screens/Window.h"

#include "platform/core/Application.h"
#include "platform/core/Bundle.h"
#include "platform/core/Device.h"

#include <QChildEvent>
#include <QPainter>
#include <QTime>

namespace platform {
namespace {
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
    return !activity_->isHidden();
}

void StatusBar::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const bool overlaid = Device::current().isSystem7OrLater();
    if (!overlaid)
        p.fillRect(rect(), Qt::black);
    // Over the screens the default style is dark text; the opaque bar of
    // earlier systems is black with white text.
    p.setPen(overlaid ? QColor(Qt::black) : QColor(Qt::white));
    QFont f = font();
    f.setPixelSize(12);
    f.setBold(true);
    p.setFont(f);
    p.drawText(rect(), Qt::AlignCenter, QTime::currentTime().toString(QStringLiteral("HH:mm")));
}

Window::Window() : statusBar_(new StatusBar(this)), keyboard_(new Keyboard(this))
{
    const Device &d = Device::current();
    setFixedSize(d.screenWidth, d.screenHeight);
    // The application icon's badge shows in the window title.
    auto showBadge = [this](int badge) {
        const QString name = Bundle::current().displayName;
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
    const int top = Device::current().isSystem7OrLater() ? 0 : 20;
    return QRect(0, top, width(), height() - top);
}

void Window::setRootViewController(ViewControllerPtr root)
{
    if (root_) {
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
    if (event->added() && root_ && root_->isViewLoaded() && event->child() == root_->view())
        stackChrome();
}

} // namespace platform
