// The parts of a window the tests work with, found by their object names as
// a user's tools would find them; a missing part ends the test at once.
#pragma once

#include <QObject>
#include <QtGlobal>

namespace mirelto::ui::testing {

template <typename Part>
Part* Find(const QObject* window, const char* name) {
    Part* part = window->findChild<Part*>(QString::fromLatin1(name));
    if (part == nullptr) qFatal("no part named %s", name);
    return part;
}

}  // namespace mirelto::ui::testing
