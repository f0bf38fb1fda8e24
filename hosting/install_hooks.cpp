// SPDX-License-Identifier: GPL-3.0-or-later
/* What the hosting layer gives the layers below it: the remote-object server's command line
   and the receiver's messages that drive it, the headerless sample-file format, the system
   clipboard's text, the connection classes that modules make by name and the workspace
   object. Installed when the library loads, before start-up runs. */
#include "app/shell/app_hooks.h"
#include "hosting/audioformats/Q58RawAudioFormat.h"
#include "hosting/clipboard/sysclipboard_internal.h"
#include "hosting/connections/connections_internal.h"
#include "hosting/remote/zolserver_internal.h"
#include "hosting/workspace/zolworkspace_internal.h"
#include "kernel/object/kernel_hooks.h"

namespace {

[[maybe_unused]] const bool installed = [] {
    app_hooks.zolserver_setcommandline = zolserver_setcommandline;
    app_hooks.receiver_remote_handler = receiver_remote_handler;
    kernel_hooks.rawaudioformat_new = rawaudioformat_new;
    kernel_hooks.rawaudioformat_newwriter = rawaudioformat_newwriter;
    app_hooks.sysclipboard_setsystemtext = sysclipboard_setsystemtext;
    app_hooks.sysclipboard_getsystemtext = sysclipboard_getsystemtext;
    app_hooks.connections_initclasses = connections_initclasses;
    app_hooks.zolworkspace_get = zolworkspace_get;
    app_hooks.zolworkspace_lookup = zolworkspace_lookup;
    app_hooks.zolworkspace_nestrestore = zolworkspace_nestrestore;
    app_hooks.zolworkspace_forget = zolworkspace_forget;
    return true;
}();

}  // namespace
