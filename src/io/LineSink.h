// Where the output lines of a conversion go.
#pragma once

#include <string_view>

namespace mirelto {

class LineSink {
public:
    virtual ~LineSink() = default;
    // Appends one output line (without its line break).
    virtual void AddLine(std::string_view line) = 0;
    // Drops every line appended so far (the first "%" line of a program).
    virtual void Clear() = 0;
};

}  // namespace mirelto
