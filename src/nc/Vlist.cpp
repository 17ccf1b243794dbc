#include "nc/Vlist.h"

#include <cstddef>

namespace mirelto {

int kDoubleList::Add(double value) {
    Items.push_back(value);
    return GetCount();
}

double kDoubleList::Get(int index) const {
    if (index < 0) index = 0;
    if (Items.empty()) return NoValue;
    if (index >= GetCount()) index = GetCount() - 1;
    return Items[static_cast<std::size_t>(index)];
}

int kIntList::Add(int value) {
    Items.push_back(value);
    return GetCount();
}

int kIntList::Get(int index) const {
    if (index < 0) index = 0;
    if (Items.empty()) return NoValueInt;
    if (index >= GetCount()) index = GetCount() - 1;
    return Items[static_cast<std::size_t>(index)];
}

}  // namespace mirelto
