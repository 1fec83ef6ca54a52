/*
 * Remembers the requested category and active flag in one object shared by the whole process; the
 * error strings are left untouched.
 */
#include "platform/media/AudioSession.h"

namespace platform {

AudioSession &AudioSession::shared()
{
    static AudioSession session;
    return session;
}

bool AudioSession::setCategory(Category category, QString *)
{
    category_ = category;
    return true;
}

bool AudioSession::overrideOutputToSpeaker(QString *)
{
    return true;
}

bool AudioSession::setActive(bool active, QString *)
{
    active_ = active;
    return true;
}

} // namespace platform
