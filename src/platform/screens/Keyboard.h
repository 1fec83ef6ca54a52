#pragma once

#include <QPointer>
#include <QRectF>
#include <QStringList>
#include <QWidget>

#include <vector>

class QPropertyAnimation;

namespace platform {

// The keys a text input asks for.
enum class KeyboardType { Default, NamePhonePad, NumberPad };
// What the return key says; it always types a return, the input decides
// what a return does.
enum class ReturnKeyType { Default, Next, Done };

// Set on a line edit or plain-text edit before it edits. A line edit on the
// number pad takes digits only, from whichever keyboard types into it.
void setKeyboardType(QWidget *input, KeyboardType type);
KeyboardType keyboardType(const QWidget *input);
void setReturnKeyType(QWidget *input, ReturnKeyType type);
ReturnKeyType returnKeyType(const QWidget *input);

// The phone's software keyboard along the bottom of its window: up while a
// text input of the window edits (holds the focus), down otherwise, sliding
// in and out. Its keys type into that input as the desktop keyboard does,
// which keeps working beside it. Drawn flat on system 7 and later, glossy
// before.
class Keyboard : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHeight = 216;
    // The slide in and out; tests set it to none.
    static int slideDurationMs;

    explicit Keyboard(QWidget *window);
    ~Keyboard() override;

    // The keyboard of the window that holds `widget`, or null.
    static Keyboard *of(const QWidget *widget);

    // Up (or sliding in) while an input edits.
    bool isUp() const { return input_ != nullptr; }
    QWidget *input() const { return input_; }
    // Where the keyboard rests when up, in its window.
    QRect restingFrame() const;

    // The keys showing: a character key by what it types ("q", "1", "."),
    // the others as "shift", "delete", "space", "return", "hide" and the
    // layer keys by their labels ("123", "ABC", "#+=").
    QStringList keyNames() const;
    // A key's frame in the keyboard, empty when it is not showing.
    QRectF keyFrame(const QString &name) const;
    // What a key shows; empty for a key drawn as a glyph.
    QString keyLabel(const QString &name) const;

    // The layout, as the layers are built.
    enum class KeyKind { Character, Shift, Delete, Space, Return, Hide, Layer };
    enum class Layer { Letters, Digits, Symbols, PhonePad, NumberPad };
    struct Key {
        Key(KeyKind k, const QString &t, const QRectF &f, bool fn = false) : kind(k), text(t), frame(f), function(fn) {}
        KeyKind kind;
        QString text; // what a character key types; a layer key's label
        QRectF frame;
        bool function;                 // drawn in the colour of the keys that type nothing
        Layer target = Layer::Letters; // a layer key's layer
        QString sublabel;              // the letters under a number pad digit
    };

signals:
    // The keyboard begins to come (true) or go (false).
    void upChanged(bool up);

protected:
    void paintEvent(QPaintEvent *) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void followFocus();
    void slide(bool up);
    void relayout();
    int keyAt(const QPointF &pos) const;
    const Key *findKey(const QString &name) const;
    QString labelOf(const Key &key) const;
    void activate(const Key &key);
    void send(int qtKey, const QString &text);

    QPointer<QWidget> input_;
    Layer layer_ = Layer::Letters;
    bool shifted_ = false;
    std::vector<Key> keys_;
    int pressed_ = -1;
    QPropertyAnimation *animation_;
};

} // namespace platform
