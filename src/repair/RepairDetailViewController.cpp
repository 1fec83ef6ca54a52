#include "repair/RepairDetailViewController.h"

RepairDetailViewController::RepairDetailViewController()
{
    setTitle(QStringLiteral("报修单详情"));
}
