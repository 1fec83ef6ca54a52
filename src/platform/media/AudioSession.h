#pragma once

#include <QString>

namespace platform {

// The device's shared audio session. A desktop has none: every call succeeds
// and changes nothing, so callers keep the phone's order of set-up.
class AudioSession {
public:
    enum class Category { Playback, Record, PlayAndRecord };

    static AudioSession &shared();

    bool setCategory(Category category, QString *error = nullptr);
    // Sends playback to the built-in loudspeaker rather than the earpiece.
    bool overrideOutputToSpeaker(QString *error = nullptr);
    bool setActive(bool active, QString *error = nullptr);

    Category category() const { return category_; }
    bool isActive() const { return active_; }

private:
    AudioSession() = default;
    Category category_ = Category::Playback;
    bool active_ = false;
};

} // namespace platform
