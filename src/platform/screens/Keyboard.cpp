/*
 * Draws an on-screen keyboard inside its window and types into the text input that has the focus
 * there. A focus change picks the input, its traits choose a layer of keys, and the keyboard
 * slides in or out at the window's bottom edge. Mouse events are matched to a key by its frame; on
 * release the key either changes the keyboard's own state or is sent to the input as a synthetic
 * key press and release. Layouts are fixed for a width of 320, and painting, hit testing and
 * lookup by name share one list of keys.
 */
#include "platform/screens/Keyboard.h"

#include "platform/core/Device.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QPropertyAnimation>
#include <QRegularExpressionValidator>
#include <QTextEdit>

#include <algorithm>
#include <cmath>

namespace platform {

int Keyboard::slideDurationMs = 250;

namespace {

// The traits live on the input as dynamic properties, so any widget can carry them without a
// subclass. One that was never set reads back as 0, so the enumerators with that value act as the
// defaults.
const char kTypeProperty[] = "platformKeyboardType";
const char kReturnProperty[] = "platformReturnKeyType";

using Key = Keyboard::Key;
using KeyKind = Keyboard::KeyKind;
using Layer = Keyboard::Layer;

// The rows of the typing layers: keys 39 high, 54 apart, 12 from the top.
constexpr double kKeyHeight = 39;
// Rows start at 12, 66, 120 and 174, which leaves 15 between the bottom of one key and the top of
// the next.
double rowTop(int row)
{
    return 12 + 54 * row;
}

// Here `pitch` is the distance between left edges, not the gap: ten keys from 3 with width 26 and
// pitch 32 end at 317, leaving 3 free on both sides of 320.
void addCharacters(std::vector<Key> &keys, const QString &chars, int row, double x, double width, double pitch)
{
    for (int i = 0; i < chars.size(); ++i)
        keys.push_back({KeyKind::Character, chars.mid(i, 1), QRectF(x + pitch * i, rowTop(row), width, kKeyHeight)});
}

Key layerKey(const QString &label, Layer target, const QRectF &frame)
{
    Key key{KeyKind::Layer, label, frame, true};
    key.target = target;
    return key;
}

void addBottomRow(std::vector<Key> &keys, const QString &layerLabel, Layer target)
{
    const double y = rowTop(3);
    keys.push_back(layerKey(layerLabel, target, QRectF(3, y, 37, kKeyHeight)));
    keys.push_back({KeyKind::Hide, QString(), QRectF(46, y, 34, kKeyHeight), true});
    keys.push_back({KeyKind::Space, QString(), QRectF(86, y, 148, kKeyHeight)});
    keys.push_back({KeyKind::Return, QString(), QRectF(240, y, 77, kKeyHeight), true});
}

// Ten keys across, nine (or ten), then the keys between shift (or a layer
// key) and delete; the bottom row switches layers, hides, spaces, returns.
std::vector<Key> typingLayer(Layer layer, Layer digits)
{
    // `digits` is where the letters' 123 key leads: the phone pad for a NamePhonePad input, the
    // digits layer otherwise. The other two layers go back to the letters from the same place.
    std::vector<Key> keys;
    const bool letters = layer == Layer::Letters;
    const char *rows[3][3] = {{"qwertyuiop", "asdfghjkl", "zxcvbnm"},
                              {"1234567890", "-/:;()$&@\"", ".,?!'"},
                              {"[]{}#%^*+=", "_\\|~<>€£¥•", ".,?!'"}};
    const int set = letters ? 0 : layer == Layer::Digits ? 1 : 2;
    addCharacters(keys, QString::fromUtf8(rows[set][0]), 0, 3, 26, 32);
    const QString second = QString::fromUtf8(rows[set][1]);
    // Nine keys are centred by starting at 19, since 19 + 8 * 32 + 26 = 301 leaves 19 on the
    // right; ten start at 3 like the row above. The size is counted after decoding from UTF-8,
    // where signs such as € take several bytes.
    addCharacters(keys, second, 1, second.size() == 9 ? 19 : 3, 26, 32);
    const QRectF left(3, rowTop(2), 36, kKeyHeight);
    if (letters) {
        keys.push_back({KeyKind::Shift, QString(), left, true});
        addCharacters(keys, QString::fromUtf8(rows[0][2]), 2, 51, 26, 32);
    } else {
        keys.push_back(layer == Layer::Digits ? layerKey(QStringLiteral("#+="), Layer::Symbols, left)
                                              : layerKey(QStringLiteral("123"), Layer::Digits, left));
        // Five wider keys span the same 51 to 269 as the seven letters: 51 + 4 * 44.5 + 40 = 269,
        // which leaves 12 before delete.
        addCharacters(keys, QString::fromUtf8(rows[set][2]), 2, 51, 40, 44.5);
    }
    keys.push_back({KeyKind::Delete, QString(), QRectF(281, rowTop(2), 36, kKeyHeight), true});
    if (letters)
        addBottomRow(keys, QStringLiteral("123"), digits);
    else
        addBottomRow(keys, QStringLiteral("ABC"), Layer::Letters);
    return keys;
}

// Digits in a grid of 3 by 4 that fills the keyboard, the hide key and
// delete beside the 0.
std::vector<Key> numberPad()
{
    std::vector<Key> keys;
    const double w = 320.0 / 3;
    const char *letters[] = {"", "ABC", "DEF", "GHI", "JKL", "MNO", "PQRS", "TUV", "WXYZ"};
    for (int i = 0; i < 9; ++i) {
        Key key{KeyKind::Character, QString::number(i + 1), QRectF(w * (i % 3), 54.0 * (i / 3), w, 54)};
        key.sublabel = QString::fromLatin1(letters[i]);
        keys.push_back(key);
    }
    keys.push_back({KeyKind::Hide, QString(), QRectF(0, 162, w, 54), true});
    keys.push_back({KeyKind::Character, QStringLiteral("0"), QRectF(w, 162, w, 54)});
    keys.push_back({KeyKind::Delete, QString(), QRectF(2 * w, 162, w, 54), true});
    return keys;
}

// The digits of a telephone in three columns, the keys that are not digits
// in a fourth.
std::vector<Key> phonePad()
{
    std::vector<Key> keys;
    auto frame = [](int column, int row) { return QRectF(3 + 79.5 * column, rowTop(row), 75, kKeyHeight); };
    for (int i = 0; i < 9; ++i)
        keys.push_back({KeyKind::Character, QString::number(i + 1), frame(i % 3, i / 3)});
    keys.push_back({KeyKind::Delete, QString(), frame(3, 0), true});
    keys.push_back({KeyKind::Space, QString(), frame(3, 1)});
    keys.push_back({KeyKind::Return, QString(), frame(3, 2), true});
    keys.push_back(layerKey(QStringLiteral("ABC"), Layer::Letters, frame(0, 3)));
    keys.push_back({KeyKind::Character, QStringLiteral("0"), frame(1, 3)});
    keys.push_back({KeyKind::Character, QStringLiteral("+"), frame(2, 3)});
    keys.push_back({KeyKind::Hide, QString(), frame(3, 3), true});
    return keys;
}

// An input that is disabled, hidden (itself or through a parent) or read-only counts as no input,
// so focus on it puts the keyboard away.
bool takesKeyboard(const QWidget *w)
{
    if (!w || !w->isEnabled() || !w->isVisible())
        return false;
    if (auto *line = qobject_cast<const QLineEdit *>(w))
        return !line->isReadOnly();
    if (auto *text = qobject_cast<const QPlainTextEdit *>(w))
        return !text->isReadOnly();
    if (auto *text = qobject_cast<const QTextEdit *>(w))
        return !text->isReadOnly();
    return false;
}

bool chineseLabels()
{
    // Matches on the prefix, so that zh-Hans and zh_CN both count.
    return Device::current().localeIdentifier.startsWith(QLatin1String("zh"));
}

// ---- looks

struct Look {
    bool flat = true;
    QColor background, backgroundBottom; // the slate, top to bottom
    QColor key, keyBottom;               // keys that type
    QColor functionKey, functionKeyBottom;
    QColor shadow; // under each key
    QColor keyText, functionText;
    QColor pressedKey, pressedFunctionKey;
    QColor done, doneBottom; // a return key of the done kind
};

Look flatLook()
{
    Look l;
    l.background = l.backgroundBottom = QColor(209, 213, 219);
    l.key = l.keyBottom = Qt::white;
    l.functionKey = l.functionKeyBottom = l.pressedKey = QColor(172, 179, 188);
    l.shadow = QColor(137, 139, 143);
    l.keyText = l.functionText = Qt::black;
    l.pressedFunctionKey = Qt::white;
    l.done = l.doneBottom = QColor(0, 122, 255);
    return l;
}

Look glossyLook()
{
    Look l;
    l.flat = false;
    l.background = QColor(138, 143, 156);
    l.backgroundBottom = QColor(82, 87, 100);
    l.key = QColor(253, 253, 254);
    l.keyBottom = QColor(210, 212, 218);
    l.functionKey = QColor(142, 149, 162);
    l.functionKeyBottom = QColor(98, 105, 120);
    l.shadow = QColor(38, 40, 48);
    l.keyText = Qt::black;
    l.functionText = Qt::white;
    l.pressedKey = QColor(170, 173, 182);
    l.pressedFunctionKey = QColor(190, 195, 204);
    l.done = QColor(92, 152, 247);
    l.doneBottom = QColor(34, 96, 228);
    return l;
}

// System 7: flat light keys; before: glossy keys on a dark slate.
const Look &look()
{
    // Both looks are built once, but the system version is asked on each call, so the returned
    // reference may differ from one call to the next.
    static const Look flat = flatLook();
    static const Look glossy = glossyLook();
    return Device::current().isSystem7OrLater() ? flat : glossy;
}

QFont pixelFont(int size, bool bold = false)
{
    QFont f = QApplication::font();
    f.setPixelSize(size);
    f.setBold(bold);
    return f;
}

// Draws with the painter's current pen, outlined when off and filled with the pen's colour when
// on, so the pen has to be set and the brush cleared first.
void drawShift(QPainter &p, const QRectF &r, bool on)
{
    const QPointF c = r.center();
    QPainterPath arrow;
    arrow.moveTo(c.x(), c.y() - 8);
    arrow.lineTo(c.x() + 8, c.y() + 1);
    arrow.lineTo(c.x() + 4, c.y() + 1);
    arrow.lineTo(c.x() + 4, c.y() + 8);
    arrow.lineTo(c.x() - 4, c.y() + 8);
    arrow.lineTo(c.x() - 4, c.y() + 1);
    arrow.lineTo(c.x() - 8, c.y() + 1);
    arrow.closeSubpath();
    if (on)
        p.fillPath(arrow, p.pen().color());
    else
        p.drawPath(arrow);
}

void drawDelete(QPainter &p, const QRectF &r)
{
    const QPointF c = r.center();
    QPainterPath outline;
    outline.moveTo(c.x() - 11, c.y());
    outline.lineTo(c.x() - 5, c.y() - 7);
    outline.lineTo(c.x() + 10, c.y() - 7);
    outline.lineTo(c.x() + 10, c.y() + 7);
    outline.lineTo(c.x() - 5, c.y() + 7);
    outline.closeSubpath();
    p.drawPath(outline);
    p.drawLine(QPointF(c.x() - 1, c.y() - 3), QPointF(c.x() + 5, c.y() + 3));
    p.drawLine(QPointF(c.x() + 5, c.y() - 3), QPointF(c.x() - 1, c.y() + 3));
}

// A small keyboard over a chevron that points down.
void drawHide(QPainter &p, const QRectF &r)
{
    const QPointF c = r.center();
    const QRectF board(c.x() - 10, c.y() - 9, 20, 12);
    p.drawRoundedRect(board, 2, 2);
    for (int row = 0; row < 2; ++row)
        for (int i = 0; i < 4; ++i)
            p.drawPoint(QPointF(board.left() + 4 + 4 * i, board.top() + 4 + 4 * row));
    p.drawLine(QPointF(c.x() - 4, c.y() + 6), QPointF(c.x(), c.y() + 9));
    p.drawLine(QPointF(c.x(), c.y() + 9), QPointF(c.x() + 4, c.y() + 6));
}

} // namespace

// ---- the traits of an input

void setKeyboardType(QWidget *input, KeyboardType type)
{
    input->setProperty(kTypeProperty, int(type));
    auto *line = qobject_cast<QLineEdit *>(input);
    // Digits are enforced by a validator in a QLineEdit alone; other editors get just the hint.
    // The pattern matches an empty string too, so the field can be cleared. Any other type removes
    // the validator, including one set elsewhere.
    if (type == KeyboardType::NumberPad) {
        input->setInputMethodHints(input->inputMethodHints() | Qt::ImhDigitsOnly);
        if (line)
            line->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), line));
    } else {
        input->setInputMethodHints(input->inputMethodHints() & ~Qt::ImhDigitsOnly);
        if (line)
            line->setValidator(nullptr);
    }
}

KeyboardType keyboardType(const QWidget *input)
{
    return KeyboardType(input->property(kTypeProperty).toInt());
}

void setReturnKeyType(QWidget *input, ReturnKeyType type)
{
    input->setProperty(kReturnProperty, int(type));
}

ReturnKeyType returnKeyType(const QWidget *input)
{
    return ReturnKeyType(input->property(kReturnProperty).toInt());
}

// ---- the keyboard

Keyboard::Keyboard(QWidget *window) : QWidget(window), animation_(new QPropertyAnimation(this, "pos", this))
{
    setObjectName(QStringLiteral("keyboard"));
    // Taps on the keys leave the focus in the input being edited.
    setFocusPolicy(Qt::NoFocus);
    // paintEvent() fills the whole rectangle, so Qt need not clear it first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    hide();
    // The end of a slide up arrives here as well, so it hides only if the keyboard is down by
    // then.
    connect(animation_, &QPropertyAnimation::finished, this, [this] {
        if (!isUp())
            hide();
    });
    // The signal covers the whole application; followFocus() then looks at this window's own
    // focus.
    connect(qApp, &QApplication::focusChanged, this, &Keyboard::followFocus);
}

Keyboard::~Keyboard() = default;

Keyboard *Keyboard::of(const QWidget *widget)
{
    if (!widget)
        return nullptr;
    return widget->window()->findChild<Keyboard *>(QString(), Qt::FindDirectChildrenOnly);
}

QRect Keyboard::restingFrame() const
{
    const QWidget *w = parentWidget();
    return QRect(0, w->height() - kHeight, w->width(), kHeight);
}

void Keyboard::followFocus()
{
    // The window's own focus child, so that the keyboard stays while another
    // window is in front.
    QWidget *focused = window()->focusWidget();
    QWidget *editing = takesKeyboard(focused) ? focused : nullptr;
    if (editing == input_)
        return;
    // Taken before input_ changes and compared after: moving between two inputs swaps the keys
    // without a slide, and just a change between up and down moves the keyboard.
    const bool wasUp = isUp();
    input_ = editing;
    if (editing) {
        // Each new input starts afresh, without the layer, shift or pressed key left from the last
        // one.
        layer_ = keyboardType(editing) == KeyboardType::NumberPad ? Layer::NumberPad : Layer::Letters;
        shifted_ = false;
        pressed_ = -1;
        relayout();
    }
    if (wasUp != isUp())
        slide(isUp());
}

void Keyboard::slide(bool up)
{
    const QRect resting = restingFrame();
    const QPoint below(0, parentWidget()->height());
    // Stopping first lets a reversed slide carry on from where the keyboard is: pos() below is
    // then a point halfway, and jumping to `below` is kept for a hidden keyboard.
    animation_->stop();
    resize(resting.size());
    if (up && isHidden()) {
        move(below);
        show();
    }
    // Sent before the movement starts, so listeners can move along with it; at this point the
    // keyboard is not yet at its end position.
    emit upChanged(up);
    const QPoint end = up ? resting.topLeft() : below;
    if (slideDurationMs <= 0) {
        move(end);
        setVisible(up);
        return;
    }
    animation_->setDuration(slideDurationMs);
    animation_->setEasingCurve(QEasingCurve::OutCubic);
    animation_->setStartValue(pos());
    animation_->setEndValue(end);
    animation_->start();
}

void Keyboard::relayout()
{
    // Replaces keys_, so pointers from findKey() and references to its keys do not outlive this
    // call.
    switch (layer_) {
    case Layer::NumberPad: keys_ = numberPad(); break;
    case Layer::PhonePad: keys_ = phonePad(); break;
    default: {
        const bool namePhone = input_ && keyboardType(input_) == KeyboardType::NamePhonePad;
        keys_ = typingLayer(layer_, namePhone ? Layer::PhonePad : Layer::Digits);
    }
    }
    update();
}

QString Keyboard::labelOf(const Key &key) const
{
    const bool zh = chineseLabels();
    switch (key.kind) {
    case KeyKind::Character:
        // The old keys always show capitals; the flat ones show what they type.
        return shifted_ || !look().flat ? key.text.toUpper() : key.text;
    case KeyKind::Layer: return key.text;
    case KeyKind::Space: return zh ? QStringLiteral("空格") : QStringLiteral("space");
    case KeyKind::Return:
        switch (input_ ? returnKeyType(input_) : ReturnKeyType::Default) {
        case ReturnKeyType::Next: return zh ? QStringLiteral("下一项") : QStringLiteral("Next");
        case ReturnKeyType::Done: return zh ? QStringLiteral("完成") : QStringLiteral("Done");
        case ReturnKeyType::Default: break;
        }
        return zh ? QStringLiteral("换行") : QStringLiteral("return");
    default: return QString();
    }
}

namespace {
// Names stay the same across languages and shift: a return key labelled Next or 完成 is still
// `return`, and Q is found as `q`. Character and layer keys go by their text.
QString nameOf(const Key &key)
{
    switch (key.kind) {
    case KeyKind::Character:
    case KeyKind::Layer: return key.text;
    case KeyKind::Shift: return QStringLiteral("shift");
    case KeyKind::Delete: return QStringLiteral("delete");
    case KeyKind::Space: return QStringLiteral("space");
    case KeyKind::Return: return QStringLiteral("return");
    case KeyKind::Hide: return QStringLiteral("hide");
    }
    return QString();
}
} // namespace

// Searches the layer on show alone, so `q` is not found while the digits are up and callers get
// null.
const Keyboard::Key *Keyboard::findKey(const QString &name) const
{
    for (const Key &key : keys_)
        if (nameOf(key) == name)
            return &key;
    return nullptr;
}

QStringList Keyboard::keyNames() const
{
    QStringList names;
    for (const Key &key : keys_)
        names << nameOf(key);
    return names;
}

QRectF Keyboard::keyFrame(const QString &name) const
{
    const Key *key = findKey(name);
    return key ? key->frame : QRectF();
}

QString Keyboard::keyLabel(const QString &name) const
{
    const Key *key = findKey(name);
    return key ? labelOf(*key) : QString();
}

int Keyboard::keyAt(const QPointF &pos) const
{
    // The gaps between keys belong to the nearest key, as under a finger.
    int best = -1;
    double bestDistance = 0;
    for (int i = 0; i < int(keys_.size()); ++i) {
        const QRectF &f = keys_[i].frame;
        // Zero when the point lies between the key's edges, else the distance to the nearer one.
        const double dx = std::max({f.left() - pos.x(), 0.0, pos.x() - f.right()});
        const double dy = std::max({f.top() - pos.y(), 0.0, pos.y() - f.bottom()});
        const double distance = std::hypot(dx, dy);
        // At y 30, x 31 lies 2 from q (3 to 29) and 4 from w (35 to 61), so q wins; at x 32 they
        // tie and the earlier key stays. Beyond 8 from any key the result is -1. The 15 between
        // rows is covered, since its middle is 7.5 from both.
        if (distance <= 8 && (best < 0 || distance < bestDistance)) {
            best = i;
            bestDistance = distance;
        }
    }
    return best;
}

void Keyboard::mousePressEvent(QMouseEvent *event)
{
    pressed_ = keyAt(event->position());
    update();
}

void Keyboard::mouseMoveEvent(QMouseEvent *event)
{
    const int key = keyAt(event->position());
    if (key != pressed_) {
        pressed_ = key;
        update();
    }
}

void Keyboard::mouseReleaseEvent(QMouseEvent *event)
{
    // The key under the finger when it lifts is the one typed.
    const int key = keyAt(event->position());
    pressed_ = -1;
    update();
    // A tap while the keyboard slides away types nothing, as isUp() is false by then.
    if (key >= 0 && isUp())
        activate(Key(keys_[key])); // a copy: a layer key replaces the keys
}

void Keyboard::activate(const Key &key)
{
    switch (key.kind) {
    case KeyKind::Character: {
        // Shift lasts for one character and is taken down before the event goes out, so code that
        // reacts to the typed text sees it off already.
        const QString text = shifted_ ? key.text.toUpper() : key.text;
        if (shifted_) {
            shifted_ = false;
            update();
        }
        // The key code is that of the capital, as Qt's codes for letters are (a gives 0x41,
        // Qt::Key_A), while the case typed travels in the text.
        send(text.at(0).toUpper().unicode(), text);
        break;
    }
    case KeyKind::Space: send(Qt::Key_Space, QStringLiteral(" ")); break;
    case KeyKind::Delete: send(Qt::Key_Backspace, QString()); break;
    case KeyKind::Return: send(Qt::Key_Return, QStringLiteral("\r")); break;
    case KeyKind::Shift:
        shifted_ = !shifted_;
        update();
        break;
    case KeyKind::Layer:
        layer_ = key.target;
        shifted_ = false;
        relayout();
        break;
    // Losing the focus leads back to followFocus(), which slides the keyboard away.
    case KeyKind::Hide:
        // Ends the editing, as the screen's own way of closing the keyboard would.
        if (input_)
            input_->clearFocus();
        break;
    }
}

void Keyboard::send(int qtKey, const QString &text)
{
    // sendEvent() runs the input's handlers at once, and these may delete it, for example on
    // return. The QPointer then turns null and the release is left out. Otherwise the release goes
    // to the widget that got the press, even if the focus has moved on.
    QPointer<QWidget> target = input_;
    if (!target)
        return;
    QKeyEvent press(QEvent::KeyPress, qtKey, Qt::NoModifier, text);
    QCoreApplication::sendEvent(target, &press);
    if (!target)
        return;
    QKeyEvent release(QEvent::KeyRelease, qtKey, Qt::NoModifier, text);
    QCoreApplication::sendEvent(target, &release);
}

void Keyboard::paintEvent(QPaintEvent *)
{
    const Look &l = look();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient slate(0, 0, 0, height());
    slate.setColorAt(0, l.background);
    slate.setColorAt(1, l.backgroundBottom);
    p.fillRect(rect(), slate);
    p.fillRect(QRectF(0, 0, width(), l.flat ? 0.5 : 1), l.flat ? QColor(160, 164, 170) : QColor(50, 52, 60));

    const bool pad = layer_ == Layer::NumberPad;
    const bool done = input_ && returnKeyType(input_) == ReturnKeyType::Done;
    for (int i = 0; i < int(keys_.size()); ++i) {
        const Key &key = keys_[i];
        const bool pressed = i == pressed_;
        const bool blue = key.kind == KeyKind::Return && done;
        // The colours are settled in steps where a later one overrides an earlier: kind, return of
        // the done type, press, shift, bare pad corner. On the flat look a shift that is on thus
        // stays lit even while pressed.
        QColor top = key.function ? l.functionKey : l.key;
        QColor bottom = key.function ? l.functionKeyBottom : l.keyBottom;
        if (blue) {
            top = l.done;
            bottom = l.doneBottom;
        }
        if (pressed)
            top = bottom = key.function && !blue ? l.pressedFunctionKey : l.pressedKey;
        if (key.kind == KeyKind::Shift && shifted_ && l.flat)
            top = bottom = l.key; // a shift that is on lights up
        if (pad && key.function && l.flat && !pressed)
            top = bottom = l.background; // the flat pad's spare corners are bare
        QColor text = key.function && !blue ? l.functionText : l.keyText;
        if (pad && l.flat)
            text = l.keyText;
        if (blue && !pressed)
            text = Qt::white;

        // On the pad the keys touch, so half a unit is trimmed from top and right and the slate
        // shows through as thin lines.
        const QRectF face = pad ? key.frame.adjusted(0, 0.5, -0.5, 0) : key.frame;
        const double radius = pad ? 0 : 5;
        p.setPen(Qt::NoPen);
        if (!pad) {
            p.setBrush(l.shadow);
            p.drawRoundedRect(face.translated(0, 1), radius, radius);
        }
        QLinearGradient fill(face.topLeft(), face.bottomLeft());
        fill.setColorAt(0, top);
        fill.setColorAt(1, bottom);
        p.setBrush(fill);
        p.drawRoundedRect(face, radius, radius);

        p.setPen(QPen(text, 1.5));
        p.setBrush(Qt::NoBrush);
        switch (key.kind) {
        case KeyKind::Shift: drawShift(p, face, shifted_); continue;
        case KeyKind::Delete: drawDelete(p, face); continue;
        case KeyKind::Hide: drawHide(p, face); continue;
        default: break;
        }
        const QString label = labelOf(key);
        // Both texts stand on the bottom edge, the digit raised by 18 and the letters by 6, so 1
        // and 0, which have no letters, line up with the other digits.
        if (pad && key.kind == KeyKind::Character) {
            p.setFont(pixelFont(26, !l.flat));
            p.drawText(face.adjusted(0, 0, 0, -18), Qt::AlignHCenter | Qt::AlignBottom, label);
            p.setFont(pixelFont(10, true));
            p.drawText(face.adjusted(0, 0, 0, -6), Qt::AlignHCenter | Qt::AlignBottom, key.sublabel);
            continue;
        }
        const bool word = key.kind != KeyKind::Character;
        p.setFont(word ? pixelFont(15, !l.flat) : pixelFont(22, !l.flat));
        p.drawText(face, Qt::AlignCenter, label);
    }
}

} // namespace platform
