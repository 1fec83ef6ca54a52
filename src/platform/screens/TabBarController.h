#pragma once

#include "platform/screens/NavigationController.h"

#include <QAbstractButton>
#include <QHash>
#include <QPixmap>
#include <QPointer>
#include <QPropertyAnimation>

#include <memory>

namespace platform {

// A tab's image names by state: "Default", "Highlighted" (while pressed) and
// "Seleted" (its tab is selected; the key is spelled so).
using TabImageSet = QHash<QString, QString>;

namespace TabImageKey {
inline const QString Default = QStringLiteral("Default");
inline const QString Highlighted = QStringLiteral("Highlighted");
inline const QString Selected = QStringLiteral("Seleted");
} // namespace TabImageKey

// One image tab of the bar.
class TabBarButton : public QAbstractButton {
    Q_OBJECT
public:
    TabBarButton(const TabImageSet &images, QWidget *parent);

    bool isSelected() const { return selected_; }
    void setSelected(bool selected);
    // The name of the image shown now.
    QString currentImageName() const;

protected:
    void paintEvent(QPaintEvent *) override;

private:
    TabImageSet names_;
    bool selected_ = false;
};

// The 50-point bar along the bottom: equal-width image tabs over an optional
// background image.
class TabBar : public QWidget {
    Q_OBJECT
public:
    static constexpr int barHeight = 50;

    explicit TabBar(QWidget *parent);

    void setItems(const QList<TabImageSet> &items);
    QList<TabBarButton *> buttons() const { return buttons_; }
    int selectedIndex() const { return selected_; }
    void setSelectedIndex(int index);

    // A transparent bar draws only its background image, and the tab screens
    // take the whole height under it.
    void setTransparent(bool transparent);
    bool isTransparent() const { return transparent_; }
    void setBackgroundImage(const QPixmap &image);

signals:
    void tabTapped(int index);

protected:
    void paintEvent(QPaintEvent *) override;
    void resizeEvent(QResizeEvent *) override;

private:
    void layoutButtons();

    QList<TabBarButton *> buttons_;
    QPixmap background_;
    int selected_ = -1;
    bool transparent_ = false;
};

// Tabs of navigation stacks: only the selected stack's view is shown, and it
// alone hears of appearance. The first tab is selected at first.
class TabBarController : public ViewController {
    Q_OBJECT
public:
    using StackPtr = std::shared_ptr<NavigationController>;

    // One image set per stack; extra entries of either list are ignored.
    TabBarController(QList<StackPtr> stacks, QList<TabImageSet> images);
    ~TabBarController() override;

    QList<StackPtr> viewControllers() const { return stacks_; }
    NavigationController *selectedViewController() const;
    int selectedIndex() const { return selected_; }
    void setSelectedIndex(int index);

    TabBar *tabBar();

    // Slides the bar 50 points down out of view, or back; does nothing when
    // the bar is already where it should be.
    void hidesTabBar(bool hide, bool animated);
    bool isTabBarHidden() const { return hidden_; }

    static int slideDurationMs; // 300; tests set 0

protected:
    void viewDidLoad() override;
    void forwardAppearance(bool appearing, bool animated, bool begin) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void layout();
    QPoint barPosition(bool hidden) const;

    QList<StackPtr> stacks_;
    QList<TabImageSet> images_;
    TabBar *bar_ = nullptr;
    QPointer<QPropertyAnimation> slide_;
    int selected_ = 0;
    bool hidden_ = false;
};

} // namespace platform
