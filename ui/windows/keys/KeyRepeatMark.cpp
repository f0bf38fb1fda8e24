// SPDX-License-Identifier: GPL-3.0-or-later
/* Repeat marks from the keys held down. The toolkit keeps a key down through the system's
   automatic repeats and reports it up only on the real release, so a code stays in the list
   from its first press to that release. */
#include "ui/windows/keys/KeyRepeatMark.h"

#include <algorithm>

int32_t KeyRepeatMark::pressed(const juce::KeyPress &key)
{
    const int code = key.getKeyCode();
    if (std::find(down.begin(), down.end(), code) != down.end()) return 1;
    down.push_back(code);
    return 0;
}

void KeyRepeatMark::stateChanged()
{
    down.erase(std::remove_if(down.begin(), down.end(),
                              [](int code) { return !juce::KeyPress::isKeyCurrentlyDown(code); }),
               down.end());
}
