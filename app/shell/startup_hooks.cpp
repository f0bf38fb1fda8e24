// SPDX-License-Identifier: GPL-3.0-or-later
/* The start-up steps of the layers above, each doing nothing until its layer fills it. The
   table is constant-initialised, so it holds these before any static initialiser runs. */
#include "app/shell/startup_hooks.h"

namespace {

void nothing() {}

}  // namespace

constinit t_startup_hooks startup_hooks = {
    .classinfo_provider_init = nothing,
    .connections_initclasses = nothing,
    .fontmap_init = nothing,
    .textfield_initclass = nothing,
    .patcherview_initclass = nothing,
    .windows_initclasses = nothing,
    .wiretap_initclass = nothing,
    .jgraphics_tester_initclass = nothing,
    .inspector_initclasses = nothing,
    .db_initmethods = nothing,
    .databases_open = nothing,
    .bitwrap_init = nothing,
    .jgraphics_init_globals = nothing,
    .qd_initclass = nothing,
    .mgraphics_initclass = nothing,
    .project_initclass = nothing,
    .unibrowser_initclass = nothing,
    .jweb_initclass = nothing,
    .jpluginwrapper_initclass = nothing,
    .toolbarsearchbar_initclass = nothing,
    .toolbartitle_initclass = nothing,
    .toolbarmenus_initclass = nothing,
    .toolbarmeterslider_initclass = nothing,
    .toolbartransport_initclass = nothing,
    .toolbarcalendar_initclass = nothing,
    .caption_initclass = nothing,
    .toolbaraudiopower_initclass = nothing,
    .style_loadall = nothing,
    .colortools_init = nothing,
    .proto_init = nothing,
    .param_api_initclass = nothing,
    .parameter_map_initclasses = nothing,
    .openconsoleformenu = nothing,
    .dataview_demos_initclasses = nothing,
    .objectcollection_initclass = nothing,
    .chooser_initclass = nothing,
    .palettepopup_initclass = nothing,
};
