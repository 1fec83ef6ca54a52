#pragma once

#include "platform/ViewController.h"

// One repair order on a card. For now only the properties its openers set.
class RepairDetailViewController : public platform::ViewController {
    Q_OBJECT
    Q_PROPERTY(QString repairFormId MEMBER repairFormId)
    Q_PROPERTY(QString repairType MEMBER repairType)
    Q_PROPERTY(QString repairGroup MEMBER repairGroup)
    Q_PROPERTY(QString imageIndex MEMBER imageIndex)
    Q_PROPERTY(bool actionShow MEMBER actionShow)
    Q_PROPERTY(bool actionShowWork MEMBER actionShowWork)
    Q_PROPERTY(QString repairManId MEMBER repairManId)
    Q_PROPERTY(QString fromView MEMBER fromView)
    Q_PROPERTY(QString indexMessageId MEMBER indexMessageId)
public:
    RepairDetailViewController();

    QString repairFormId;
    QString repairType;
    QString repairGroup;
    QString imageIndex;
    bool actionShow = false;
    bool actionShowWork = false;
    QString repairManId; // null outside repairman mode
    QString fromView;
    QString indexMessageId;
    // The screen that opened the detail; its refresh flag is raised on return.
    platform::ViewControllerPtr studentRepairViewController;
};
