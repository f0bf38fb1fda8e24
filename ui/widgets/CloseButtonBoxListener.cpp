// SPDX-License-Identifier: GPL-3.0-or-later
/* The close button's listener: a click becomes "click", with no arguments, to its box. */
#include "ui/widgets/CloseButtonBoxListener.h"

void CloseButtonBoxListener::buttonClicked(juce::Button *)
{
    if (box) object_method(box, gensym("click"));
}
