// SPDX-License-Identifier: GPL-3.0-or-later
/* Program start without waiting: the argument array goes to the new program as it is, through
   the process layer, whose reaper thread collects the child whenever it ends. */
#include "platform/spawn_os.h"

#include <cerrno>
#include <string>
#include <vector>

#include "platform/process_os.h"

int32_t os_spawn_detached(const char *program, const char *const *argv) noexcept
{
    if (!program || !*program || !argv || !argv[0]) return EINVAL;
    try {
        std::vector<std::string> arguments;
        for (const char *const *argument = argv; *argument; ++argument)
            arguments.emplace_back(*argument);
        return os_process_spawn(program, arguments, nullptr);
    } catch (...) {
        return ENOMEM;
    }
}
