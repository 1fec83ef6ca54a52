#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QFont>
#include <QLabel>
#include <QList>
#include <QStringList>
#include <QWidget>

#include <functional>

namespace platform {

class CustomActionSheet;
class SlideProgress;

class CustomActionSheetDelegate {
public:
    virtual ~CustomActionSheetDelegate() = default;
    // After the sheet has closed.
    virtual void actionSheetClickedButtonAtIndex(CustomActionSheet *sheet, int index) = 0;
};

// The look of a custom action sheet's buttons.
struct ActionSheetStyle {
    QColor buttonBackground = QColor(255, 255, 255);
    QColor buttonText = QColor(0, 122, 255);
    QColor destructiveBackground = QColor(255, 255, 255);
    QColor destructiveText = QColor(255, 59, 48);
    QColor cancelBackground = QColor(255, 255, 255);
    QColor cancelText = QColor(0, 122, 255);
    QFont titleFont = defaultTitleFont();
    // Opacity of a button while it is held down.
    qreal pressedAlpha = 0.8;

    static QFont defaultTitleFont();
};

// A sheet of buttons that slides up from the bottom of a view over a dimmed
// mask: an optional title, a destructive button, other buttons and a cancel
// button, indexed in that order (destructive 0, the others from 1, cancel
// last). A press, or a tap on the mask (as cancel), closes the sheet and
// then reports the index.
class CustomActionSheet : public QWidget {
    Q_OBJECT
public:
    using Style = ActionSheetStyle;

    static int defaultAnimationMs; // 250; tests set 0
    static constexpr int kButtonHeight = 44;

    // Empty titles leave their button out.
    CustomActionSheet(const QString &title, const QString &cancelTitle, const QString &destructiveTitle,
                      const QStringList &otherTitles, const Style &style = Style());

    void setDelegate(CustomActionSheetDelegate *delegate) { delegate_ = delegate; }
    // Called with the index as well as the delegate, after it.
    void setHandler(std::function<void(int)> handler) { handler_ = std::move(handler); }
    void setAnimationMs(int ms) { animationMs_ = ms; }

    // Covers `view` (the sheet becomes its child) and slides in.
    void showInView(QWidget *view);
    bool isOpen() const { return open_; }

    int numberOfButtons() const { return int(buttons_.size()); }
    int cancelButtonIndex() const { return cancelIndex_; }           // -1 without one
    int destructiveButtonIndex() const { return destructiveIndex_; } // -1 without one
    QString buttonTitleAtIndex(int index) const;
    QAbstractButton *button(int index) const { return buttons_.value(index); }
    QWidget *panel() const { return panel_; }
    QWidget *mask() const { return mask_; }
    QString title() const { return title_ ? title_->text() : QString(); }

    // Closes the sheet as if the button had been pressed.
    void dismissWithClickedButtonIndex(int index);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void apply(qreal progress);
    int panelHeight() const;

    CustomActionSheetDelegate *delegate_ = nullptr;
    std::function<void(int)> handler_;
    QWidget *mask_;
    QWidget *panel_;
    QLabel *title_ = nullptr;
    QList<QAbstractButton *> buttons_;
    int cancelIndex_ = -1;
    int destructiveIndex_ = -1;
    int pressedIndex_ = -1;
    SlideProgress *progress_;
    bool open_ = false;
    int animationMs_;
};

} // namespace platform
