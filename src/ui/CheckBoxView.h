#pragma once

#include <QLabel>
#include <QWidget>

#include <functional>

// A check box drawn from the "cb_*" images, with a label beside it. Its touch
// area reaches 5 points left of and 10 points above the box.
class CheckBoxView : public QWidget {
    Q_OBJECT
public:
    using Callback = std::function<void(CheckBoxView *)>;

    CheckBoxView(const QRect &frame, int style, bool checked, QWidget *parent = nullptr);

    void setText(const QString &text);
    void setText(const QString &text, const QColor &color, const QFont &font);
    QString text() const { return label_->text(); }

    bool checked() const { return checked_; }
    // Sets the state and the image; calls no one back.
    void setChecked(bool checked);

    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);

    // Called after the user toggled the box. The target wins over the block.
    void setStateChangedTarget(Callback target) { target_ = std::move(target); }
    void setStateChangedBlock(Callback block) { block_ = std::move(block); }

    int style() const { return style_; }
    QString imageName() const;

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void updateImage();
    void setOpacity(double opacity);

    int style_;
    bool checked_;
    bool enabled_ = true;
    QLabel *image_;
    QLabel *label_;
    Callback target_;
    Callback block_;
};
