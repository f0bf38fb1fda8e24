// SPDX-License-Identifier: GPL-3.0-or-later
/* Fuzzes the application receiver's message handlers with any arguments, as init files and
   patches may send them: every line of the input is one message "selector arguments...". The
   messages that leave the process or its memory (quitting, crashing on purpose, spawning,
   sockets, writing files, walking folders given to them) are not sent, and the settings folder
   is a scratch folder of the run. */
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "app/shell/receiver/receiver_internal.h"
#include "fuzz/support/fuzz_message.h"
#include "fuzz/support/fuzz_scratch.h"
#include "fuzz/support/fuzz_start.h"
#include "zol_object.h"

namespace {

bool refused(std::string_view selector)
{
    static const char *const names[] = {
        "quit", "quitnow", "crash", "debugbreak", "relaunchzol", "launchbrowser",
        "launch_browser", "openweb", "supportpage", "communitypage", "checkforupdates",
        "startzolserver", "stopzolserver", "write", "makeazod", "savetheme", "exportimage",
        "db.exportmetadata", "refgen", "ref_generate", "defaultgen", "zolpat_to_zolsnip",
        "installvideoengine", "installglengine", "install", "membench", "mempagetest",
        "takedump", "copysupportinfotoclipboard", "setsearchpath", "setsearchpath_nonrecursive",
        "addfiletosearchpath", "removefilefromsearchpath", "updatepath", "enablepathcache",
        "openprojecturl", "optionsdirty", "userdb.purge", "db.reset", "userdb.reset"};
    for (const char *name : names) {
        if (selector == name) return true;
    }
    // Opening documents reads files by any name; reading is not what is fuzzed here.
    return selector.rfind("open", 0) == 0 || selector == "jopen";
}

bool allowed(t_symbol *selector)
{
    return !refused(selector->s_name);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const bool home = [] {
        const uint8_t none = 0;
        setenv("ZOL_HOME", fuzz_scratch_write(&none, 0, ".txt").folder.c_str(), 1);
        return true;
    }();
    (void)home;
    fuzz_start_kernel();
    t_object *receiver = zol_receiver();
    if (!receiver) __builtin_trap();
    std::string_view input(reinterpret_cast<const char *>(data), size);
    if (input.find('\0') != std::string_view::npos) return 0;  // texts end at a NUL
    while (!input.empty()) {
        size_t end = input.find('\n');
        fuzz_send_line(receiver, input.substr(0, end), allowed);
        if (end == std::string_view::npos) break;
        input.remove_prefix(end + 1);
    }
    return 0;
}
