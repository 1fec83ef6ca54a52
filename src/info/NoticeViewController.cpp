#include "info/NoticeViewController.h"

NoticeViewController::NoticeViewController() = default;
