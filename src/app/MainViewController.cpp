#include "app/MainViewController.h"

MainViewController::MainViewController()
{
    setReportsPageViews(false);
}
