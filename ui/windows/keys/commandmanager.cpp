// SPDX-License-Identifier: GPL-3.0-or-later
/* The application's command manager (see commandmanager.h). */
#include "ui/windows/keys/commandmanager.h"

namespace {
namespace commandmanager_local {

// Gone before the message loop is: the manager's change messages need it.
class HeldCommandManager : private juce::DeletedAtShutdown {
public:
    ~HeldCommandManager() override { clearSingletonInstance(); }
    juce::ApplicationCommandManager manager;
    JUCE_DECLARE_SINGLETON_SINGLETHREADED_MINIMAL(HeldCommandManager)
};

JUCE_IMPLEMENT_SINGLETON(HeldCommandManager)

}  // namespace commandmanager_local
}  // namespace

juce::ApplicationCommandManager &application_commandmanager()
{
    return commandmanager_local::HeldCommandManager::getInstance()->manager;
}
