/*
 * Holds the request fields shared by the order changes and the way back after one succeeds. The
 * way back works out from the navigation stack which screens leave, pops to the one below them,
 * and shows the result there.
 */
#include "repair/OrderChange.h"

#include "platform/core/Device.h"
#include "platform/screens/NavigationController.h"
#include "platform/screens/ViewController.h"
#include "platform/views/Toast.h"
#include "repair/RepairFormRecord.h"

using namespace platform;

namespace orderchange {

net::Fields orderFields(const QString &repairFormId)
{
    return {{QStringLiteral("formId"), repairFormId}, {QStringLiteral("formType"), RepairForm::kDormitory}};
}

QPointF resultPoint()
{
    return QPointF(160, Device::current().screenHeight - 150);
}

void returnToOpener(ViewController &screen, const Origin &origin, const QString &text)
{
    NavigationController *nav = screen.navigationController();
    if (!nav || !nav->contains(&screen))
        return;
    // Held until the pop is done.
    const std::shared_ptr<Detail> held = origin.repairDetailViewController.lock();
    // Detail is no ViewController by type, hence the cast across. A detail that has gone gives
    // null, which matches no screen on the stack.
    const auto *detail = dynamic_cast<const ViewController *>(held.get());
    const auto openerScreen = std::dynamic_pointer_cast<ViewController>(origin.studentRepairViewController.lock());
    const QList<ViewControllerPtr> stack = nav->viewControllers();
    // The lowest of the two leaving screens that is on the stack.
    int leaving = int(stack.indexOf(screen.shared_from_this()));
    // With the stack opener, detail, screen, leaving starts at 2 and drops to 1, so the target is
    // found at index 0.
    for (int i = 0; i < leaving; ++i)
        if (stack.at(i).get() == detail)
            leaving = i;
    ViewController *target = nullptr;
    if (openerScreen && nav->contains(openerScreen.get()) && stack.indexOf(openerScreen) < leaving)
        target = openerScreen.get();
    else if (leaving > 0)
        target = stack.at(leaving - 1).get();
    // Nothing lies below the leaving screens, so there is nowhere to pop to.
    if (!target)
        return;
    nav->popToViewController(target, true);
    Toast::showAt(target->view(), text, resultPoint());
}

} // namespace orderchange
