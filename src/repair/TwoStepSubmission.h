#pragma once

// A submission of one order change followed, when there is one, by a second
// request that goes with it (the reason, the rating). One runs at a time, and
// once the change has gone through a retry starts at the second request:
// the server must not get the change twice.
class TwoStepSubmission {
public:
    enum class Step { First, Second };

    // False while a submission runs; otherwise it starts one.
    bool begin()
    {
        if (running_)
            return false;
        running_ = true;
        return true;
    }
    // Where the submission (re)starts.
    Step step() const { return firstDone_ ? Step::Second : Step::First; }
    bool isRunning() const { return running_; }

    void firstSucceeded() { firstDone_ = true; }
    // Either request failed: the next tap may try again.
    void failed() { running_ = false; }

private:
    bool running_ = false;
    bool firstDone_ = false;
};
