// The one message box of the system, caption "Message".
//
// The core shows no window: the window and the command line each provide
// this interface, and the core hands its messages to whichever is running.
#pragma once

#include <string>

namespace mirelto {

inline constexpr const char* kMessageBoxCaption = "Message";

class MessageBox {
public:
    virtual ~MessageBox() = default;
    // Shows the text and returns when the user has closed the box.
    virtual void ShowMessageBox(const std::string& text) = 0;
};

}  // namespace mirelto
