#pragma once

#include "net/NetworkModule.h"
#include "ui/Opener.h"

#include <QPointF>
#include <QString>

#include <memory>

namespace platform {
class ViewController;
}

// What the reporter's two changes of a finished order (a re-fix, an
// acceptance) share: the order's fields, and the way back:
// the screen and the order detail below it leave together, down to the
// screen that opened the detail, and the result shows there.
namespace orderchange {

// The order detail as the change screens see it: they only tell it that the
// order changed.
class Detail {
public:
    virtual ~Detail() = default;
    // While set, the detail loads the order again each time it is about to
    // appear.
    virtual void setBackUp(bool backUp) = 0;
};

// What a change screen keeps of the detail that opened it: the detail held
// weakly, and what the way back needs of it, taken when the screen opened.
struct Origin {
    std::weak_ptr<Detail> repairDetailViewController;
    ui::OpenerRef studentRepairViewController; // the detail's opener
    bool fromIndex = false;                    // the detail came from the home feed
};

// "formId" and "formType" of a dormitory order, the only kind whose reporter
// changes it.
net::Fields orderFields(const QString &repairFormId);

// Where the result shows on the opener's view: centred at (160, screen
// height - 150).
QPointF resultPoint();

// Pops `screen` and the origin's detail (when it is still there) down to the
// detail's opener and shows the text on the opener's view. When the opener
// has gone or is not below them on the stack, only the two screens leave and
// the text shows on the screen they uncover. Nothing happens once `screen`
// has left its stack: a late reply moves nobody.
void returnToOpener(platform::ViewController &screen, const Origin &origin, const QString &text);

} // namespace orderchange
