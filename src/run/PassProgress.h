// What the conversion pass tells the front end that runs it, and asks of it.
// The core shows nothing itself: the window and the command line each show
// progress, completion and failures their own way.
#pragma once

#include "io/EncodingDetection.h"

namespace mirelto {

class PassProgress {
public:
    virtual ~PassProgress() = default;
    // Asked at the top of every line, before it is handled: whether the pass
    // is to stop.  A window handles its pending events here first.
    virtual bool Cancelled() = 0;
    // The pass is at line `index` (from 0) of `count`; the text to show is
    // ProgressText(index, count).
    virtual void ShowProgress(long index, long count) = 0;
    // The encoding the input is read in, and how it was chosen; said once,
    // before the first line.
    virtual void ShowEncoding(const InputEncoding& /*encoding*/) {}
};

// For a pass that nobody watches and nobody stops.
class NoProgress : public PassProgress {
public:
    bool Cancelled() override { return false; }
    void ShowProgress(long, long) override {}
};

}  // namespace mirelto
