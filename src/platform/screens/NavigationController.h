#pragma once

#include "platform/screens/ViewController.h"

#include <QColor>
#include <QLabel>
#include <QPixmap>

namespace platform {

class NavigationController;

class NavigationControllerDelegate {
public:
    virtual ~NavigationControllerDelegate() = default;
    virtual void navigationControllerWillShow(NavigationController *nav, ViewController *screen, bool animated) = 0;
};

// The 44-point bar of a stack. On system 7 and later it also covers the 20
// points of the status bar above it.
class NavigationBar : public QWidget {
    Q_OBJECT
public:
    explicit NavigationBar(QWidget *parent);

    void setBackgroundImage(const QPixmap &image);
    void setTitleColor(const QColor &color);
    QColor titleColor() const { return title_->palette().color(QPalette::WindowText); }
    QString titleText() const { return title_->text(); }

    // Lays out the title and the items of the top screen.
    void show(const QString &title, const NavigationItem &item, QWidget *backButton);

    static int barHeight() { return 44; }
    // Height from the top of the stack's view to the bottom of the bar.
    static int totalHeight();

protected:
    void paintEvent(QPaintEvent *) override;
    void resizeEvent(QResizeEvent *) override;

private:
    void layoutItems();

    QPixmap background_;
    QLabel *title_;
    NavigationItem item_;
    QPointer<QWidget> backButton_;
};

// A stack of screens with a navigation bar; push and pop slide the screens.
class NavigationController : public ViewController {
    Q_OBJECT
public:
    explicit NavigationController(ViewControllerPtr root);
    ~NavigationController() override;

    void pushViewController(ViewControllerPtr screen, bool animated);
    ViewControllerPtr popViewControllerAnimated(bool animated);
    void popToRootViewControllerAnimated(bool animated);
    void popToViewController(ViewController *screen, bool animated);

    QList<ViewControllerPtr> viewControllers() const { return stack_; }
    ViewController *topViewController() const;
    bool contains(const ViewController *screen) const;

    void setNavigationBarHidden(bool hidden, bool animated = false);
    bool isNavigationBarHidden() const { return barHidden_; }
    NavigationBar *navigationBar();

    // Non-owning; the delegate outlives the stack.
    void setDelegate(NavigationControllerDelegate *delegate) { delegate_ = delegate; }

    // The stack's own title when set, else its top screen's.
    QString title() const;

    void refreshNavigationBar();

    static int transitionDurationMs; // 350; tests set 0

protected:
    void viewDidLoad() override;
    void forwardAppearance(bool appearing, bool animated, bool begin) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void transition(ViewControllerPtr from, ViewControllerPtr to, bool push, bool animated,
                    QList<ViewControllerPtr> released);
    void layout();
    QWidget *makeBackButton();

    QList<ViewControllerPtr> stack_;
    NavigationBar *bar_ = nullptr;
    QWidget *content_ = nullptr;
    NavigationControllerDelegate *delegate_ = nullptr;
    bool barHidden_ = false;
};

} // namespace platform
