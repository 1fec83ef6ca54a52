/*
 * Keeps a plain, non-owning pointer to the session made last and reads the user through it, giving
 * null or empty text when there is none.
 */
#include "ui/Session.h"

namespace ui {
namespace {
Session *gCurrent = nullptr;
} // namespace

Session::Session()
{
    gCurrent = this;
}

Session::~Session()
{
    // An older session that goes after a newer one was made must leave the newer one current.
    if (gCurrent == this)
        gCurrent = nullptr;
}

Session *Session::current()
{
    return gCurrent;
}

std::shared_ptr<UserModel> signedInUser()
{
    return gCurrent ? gCurrent->loginUserModel : nullptr;
}

QString signedInUserId()
{
    const std::shared_ptr<UserModel> user = signedInUser();
    return user ? user->userId : QString();
}

} // namespace ui
