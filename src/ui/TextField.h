#pragma once

#include <QLineEdit>
#include <QPixmap>

// The text field of all forms: its text sits inset from the edges, 10 points
// unless `dx`/`dy` say otherwise.
class TextField : public QLineEdit {
    Q_OBJECT
public:
    explicit TextField(const QRect &frame, QWidget *parent = nullptr);

    double dx() const { return dx_; }
    void setDx(double dx);
    double dy() const { return dy_; }
    void setDy(double dy);

    QRectF textRectForBounds(const QRectF &bounds) const;
    QRectF editingRectForBounds(const QRectF &bounds) const { return textRectForBounds(bounds); }

    void setBackgroundImage(const QPixmap &image);
    // The line edit's clear button, its picture taken straight from Qt's own
    // resources: asking the icon theme for it costs more than the field.
    void setClearButtonEnabled(bool enable);

signals:
    // The user began editing (the field took the focus).
    void beginEditing(TextField *field);
    // Editing ended (the field gave up the focus).
    void endEditing(TextField *field);

protected:
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void applyInsets();

    double dx_ = 0;
    double dy_ = 0;
    QPixmap background_;
};
