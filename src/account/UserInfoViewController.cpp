#include "account/UserInfoViewController.h"

UserInfoViewController::UserInfoViewController() = default;
