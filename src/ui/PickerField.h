#pragma once

#include <QPixmap>
#include <QWidget>

class QLabel;

namespace ui {

// A field whose text is chosen from a list: the chosen text in dark grey on
// the select image. A tap asks for the picker; the field never takes the
// focus or typed text, so no keyboard shows.
class PickerField : public QWidget {
    Q_OBJECT
public:
    // `textLeft` and `textRight`: the text's inset from the field's edges.
    PickerField(QWidget *parent, const QRect &frame, const QPixmap &background, int textLeft, int textRight);

    QString text() const;
    void setText(const QString &text);

signals:
    void tapped(ui::PickerField *field);

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QPixmap background_;
    QLabel *label_;
};

} // namespace ui
