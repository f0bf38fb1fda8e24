// SPDX-License-Identifier: GPL-3.0-or-later
/* The receiver's "launchbrowser": an address given by a patch, a document or a link is shown
   by the desktop's default program. Addresses come from outside, so only the schemes that name
   a web page or a local file are let through; a text starting with "-" or naming another
   scheme could otherwise make xdg-open, or what it starts, do something else. The address
   travels as one element of an argument array, never through a shell. Main thread. */
#include "app/shell/system/launchbrowser_internal.h"

#include <atomic>
#include <cstring>
#include <strings.h>

#include "kernel/object/classes/method_cast.h"
#include "platform/spawn_os.h"
#include "zol_post.h"
#include "zol_sched.h"
#include "zol_systhread.h"

namespace {

const char *const opener = "xdg-open";
const char *const allowed_schemes[] = {"http://", "https://", "file://"};

std::atomic<t_launchbrowser_spawn> spawn_hook{nullptr};  // lone value, set by tests: relaxed

int32_t spawn_real(const char *program, const char *const *argv)
{
    return os_spawn_detached(program, argv);
}

}  // namespace

int32_t launchbrowser_isallowed(const char *address) noexcept
{
    if (!address) return 0;
    for (const unsigned char *c = reinterpret_cast<const unsigned char *>(address); *c; ++c) {
        if (*c < 0x20 || *c == 0x7f) return 0;
    }
    for (const char *scheme : allowed_schemes) {
        size_t length = std::strlen(scheme);
        if (strncasecmp(address, scheme, length) == 0) return address[length] != '\0';
    }
    return 0;
}

int32_t launchbrowser_open(const char *address) noexcept
{
    if (!launchbrowser_isallowed(address)) {
        error("launchbrowser: %s is not an http, https or file address", address ? address : "");
        return -1;
    }
    t_launchbrowser_spawn spawn = spawn_hook.load(std::memory_order_relaxed);
    if (!spawn) spawn = spawn_real;
    const char *const argv[] = {opener, address, nullptr};
    int32_t code = spawn(opener, argv);
    if (code != 0) post("Zol could not launch URL. err = %d", code);
    return code;
}

void receiver_launchbrowser(t_object *x, t_symbol *s, int16_t ac, t_atom *av) noexcept
{
    if (!systhread_ismainthread()) {
        defer_low(x, as_method(receiver_launchbrowser), s, ac, av);
        return;
    }
    if (ac < 1 || !av || av->a_type != atomtype_sym) return;
    launchbrowser_open(atom_getsym(av)->s_name);
}

void launchbrowser_setspawn(t_launchbrowser_spawn spawn) noexcept
{
    spawn_hook.store(spawn, std::memory_order_relaxed);
}
