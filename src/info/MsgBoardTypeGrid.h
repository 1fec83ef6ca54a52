#pragma once

#include <QJsonArray>
#include <QRect>
#include <QString>

// The message types of the new-message form as a grid of buttons, four to
// a row, of which exactly one is chosen once the types have arrived.
namespace MsgBoardTypeGrid {

constexpr int kColumns = 4;

int rows(int types);
// The buttons' box in the form's view: 40 points per row.
QRect menuFrame(int types);
// Button `index` inside the box.
QRect buttonFrame(int index);
// How many of the types get a button in a form view this high: the rows
// whose top lies within the view. The form does not scroll, so a button
// further down could never be seen or tapped, and the server may send
// any number of types.
int shownButtons(int types, int viewHeight);
// The top of the author, title and text block below the grid; it stays
// at 50 while there are no types.
int contentTop(int types);

// Which type is chosen and the code that the save sends as "type".
class Choice {
public:
    // The types of a good reply: the first is chosen; none chosen and an
    // empty code for an empty list.
    void setTypes(const QJsonArray &types);

    int count() const { return int(types_.size()); }
    QString typeName(int index) const;
    // A button's tag: the integer value of its "typeCode".
    int tag(int index) const;

    int selected() const { return selected_; }
    QString selectType() const { return selectType_; }

    // A tap on button `index`: false (nothing changes) for the chosen one
    // or an index outside the grid.
    bool choose(int index);

private:
    QJsonArray types_;
    int selected_ = -1;
    QString selectType_ = QStringLiteral("");
};

} // namespace MsgBoardTypeGrid
