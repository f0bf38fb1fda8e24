// SPDX-License-Identifier: GPL-3.0-or-later
/* What the hosting layer gives the layers below it: the remote-object server's command line
   and the receiver's messages that drive it, the headerless sample-file format, the system
   clipboard's text, the workspace object, and the start-up steps that register the connection
   classes modules make by name, the web box and the plug-in host object. Installed when the library loads, before start-up runs. */
#include "app/shell/remote_hooks.h"
#include "app/shell/startup_hooks.h"
#include "app/shell/system/clipboard_hooks.h"
#include "hosting/audioformats/Q58RawAudioFormat.h"
#include "hosting/clipboard/sysclipboard_internal.h"
#include "hosting/connections/connections_internal.h"
#include "hosting/plugins/jpluginwrapper.h"
#include "hosting/remote/zolserver_internal.h"
#include "hosting/web/jweb.h"
#include "hosting/workspace/zolworkspace_internal.h"
#include "kernel/files/hooks/audioformat_hooks.h"
#include "patcher/document/workspace_hooks.h"

namespace {

[[maybe_unused]] const bool installed = [] {
    remote_hooks.zolserver_setcommandline = zolserver_setcommandline;
    remote_hooks.receiver_remote_handler = receiver_remote_handler;
    audioformat_hooks.rawaudioformat_new = rawaudioformat_new;
    audioformat_hooks.rawaudioformat_newwriter = rawaudioformat_newwriter;
    clipboard_hooks.sysclipboard_setsystemtext = sysclipboard_setsystemtext;
    clipboard_hooks.sysclipboard_getsystemtext = sysclipboard_getsystemtext;
    clipboard_hooks.sysclipboard_getimage = sysclipboard_getimage;

    t_workspace_hooks &w = workspace_hooks;
    w.zolworkspace_get = zolworkspace_get;
    w.zolworkspace_lookup = zolworkspace_lookup;
    w.zolworkspace_nestrestore = zolworkspace_nestrestore;
    w.zolworkspace_forget = zolworkspace_forget;
    w.zolworkspace_quitbegin = zolworkspace_quitbegin;
    w.zolworkspace_quitend = zolworkspace_quitend;

    startup_hooks.connections_initclasses = connections_initclasses;
    startup_hooks.jweb_initclass = jweb_initclass;
    startup_hooks.jpluginwrapper_initclass = jpluginwrapper_initclass;
    return true;
}();

}  // namespace
