// SPDX-License-Identifier: GPL-3.0-or-later
/* The parameter attributes class registration gives value-showing box classes, given to the
   kernel; the parameter layer's prototype scan, its information box class and quit step, given
   to the application shell below it; and its hub and snapshot list getters, its registry of
   colour defaults, its named colours and its object prototypes, given to the patcher document.
   Installed when the library loads, before start-up runs. */
#include "app/shell/quit_hooks.h"
#include "app/shell/startup_hooks.h"
#include "kernel/object/hooks/parameter_hooks.h"
#include "params/param_api_internal.h"
#include "params/param_global_internal.h"
#include "params/param_hub_internal.h"
#include "params/mapping/parameter_map_internal.h"
#include "params/param_object_internal.h"
#include "params/parameter_defaults_internal.h"
#include "params/parametersettings_internal.h"
#include "params/proto_internal.h"
#include "params/snapshots/snapshotlist_internal.h"
#include "patcher/document/jpatcher_services.h"

namespace {

[[maybe_unused]] const bool installed = [] {
    quit_hooks.parameter_settings_free = parameter_settings_free;
    parameter_hooks.class_init = class_parameter_init;
    startup_hooks.proto_init = proto_init;
    startup_hooks.param_api_initclass = param_api_initclass;
    startup_hooks.parameter_map_initclasses = parameter_map_initclasses;
    static const t_jpatcher_paramhooks patcher_hooks = [] {
        t_jpatcher_paramhooks h{};
        h.hub = param_hub_get;
        h.snapshotlist = snapshotlist_get;
        h.register_default = class_parameter_register_default;
        h.proto_read = proto_read;
        h.proto_file = proto_file;
        h.map_setlearn = parameter_map_learn;
        h.map_step = parameter_map_dostep;
        h.map_save = parameter_map_appendtodictionary;
        h.map_load = parameter_map_loaddocument;
        h.map_midiin = parameter_map_midimessage;
        h.map_hasbox = parameter_map_hasbox;
        h.map_removebox = parameter_map_removebox;
        h.snapshotlist_setup = snapshotlist_setup;
        h.color_get = param_global_color_get;
        h.contextmenu_items = param_object_contextmenu_items;
        h.contextmenu_action = param_object_contextmenu_action;
        h.box_paramobject = param_box_getparamobject;
        h.box_longname = param_box_getlongname;
        h.box_ismappable = param_box_ismappable;
        h.map_hasmapping = parameter_map_hasmapping;
        h.map_setlearntarget = parameter_map_setlearntarget;
        return h;
    }();
    jpatcher_setparamhooks(&patcher_hooks);
    return true;
}();

}  // namespace
