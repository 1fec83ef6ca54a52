#pragma once

#include <QLabel>
#include <QPointF>

#include <optional>

namespace platform {

// A short message in a dark translucent box over a view, for 3 seconds. While
// the keyboard is up the box stands above it, as it would above the bottom.
class Toast : public QLabel {
    Q_OBJECT
public:
    // At the bottom of the view: the box's lower edge 60 points above it.
    static Toast *show(QWidget *view, const QString &text);
    // Centred at a point of the view.
    static Toast *showAt(QWidget *view, const QString &text, const QPointF &center);

    static int durationMs; // 3000; tests may shorten it

private:
    Toast(QWidget *view, const QString &text, std::optional<QPointF> center);
    void place();

    std::optional<QPointF> center_;
};

} // namespace platform
