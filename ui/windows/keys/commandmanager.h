// SPDX-License-Identifier: GPL-3.0-or-later
/* The application's one command manager, which the toolkit's editors tell when the state of
   their commands changes. Made on first use, deleted with the toolkit at shutdown. Main
   thread. */
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "platform/internal_api.h"

ZOL_INTERNAL juce::ApplicationCommandManager &application_commandmanager();
