#pragma once

#include "platform/ViewController.h"

// The workbench (the "workbench" module).
class WorkBenchViewController : public platform::ViewController {
    Q_OBJECT
public:
    WorkBenchViewController();
};
