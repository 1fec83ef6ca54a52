#include "account/MoreApplicationViewController.h"

MoreApplicationViewController::MoreApplicationViewController() = default;
