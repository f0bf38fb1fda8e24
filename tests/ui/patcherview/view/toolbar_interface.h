// SPDX-License-Identifier: GPL-3.0-or-later
/* The interface the view's toolbar tests read, built once per test program: the command
   groups that hide and show toolbar commands again, the commands the view paints over and
   the toolbars on the four edges of the group "zpv_tb_edges", one item each, and the group
   "zpv_tb_search", whose top toolbar holds the sidebar search field. The groups have the names
   views look for. Theme colours are left to the tests, since other tests clear
   the colour table. Main thread. */
#pragma once

#include "support/path_ids.h"
#include "support/temp_folder.h"
#include "ui/windows/keys/interfacefile_internal.h"

namespace toolbar_interface {

inline const char *text()
{
    return R"({"interface": {
    "commands": [
        {"message": "openzolwindowsidebar", "label": "Console", "caption": "Console"},
        {"message": "packagemanager", "label": "Packages", "caption": "Packages"},
        {"message": "omnibrowser", "label": "Browser", "caption": "Browser"},
        {"message": "wexoremotebuild", "label": "Remote Build", "caption": "Remote Build"},
        {"message": "wexostatus", "label": "Status", "caption": "Status"},
        {"message": "browser_plugin", "label": "Plug-ins", "caption": "Plug-ins"},
        {"message": "zpv_tb_bottom", "label": "Bottom"},
        {"message": "zpv_tb_top", "label": "Top"},
        {"message": "zpv_tb_left", "label": "Left"},
        {"message": "zpv_tb_right", "label": "Right"}
    ],
    "commandgroups": [
        {"id": "patchereditor_hidden",
         "commands": ["zpv_all", "zpv_all_ro", "zpv_all_proj", "zpv_all_live"]},
        {"id": "readonlypatcher_hidden", "commands": ["zpv_ro"]},
        {"id": "qubeditor_hidden", "commands": ["zpv_qub", "zpv_qub_ns"]},
        {"id": "wexopatcher_hidden", "commands": ["zpv_wexo", "zpv_wexo_back"]},
        {"id": "readonlypatcher", "commands": ["zpv_all_ro"]},
        {"id": "projecteditor", "commands": ["zpv_all_proj"]},
        {"id": "liveeditor", "commands": ["zpv_all_live"]},
        {"id": "qubeditor_zpv.qub", "commands": ["zpv_qub_ns"]},
        {"id": "wexopatcher", "commands": ["zpv_wexo_back"]},
        {"id": "default_excluded", "commands": ["zpv_opt"]}
    ],
    "controls": [
        {"id": "sidebarsearchbar", "classname": "toolbarsearchbar", "length": 160}
    ],
    "toolbars": [
        {"id": "zpv_tb_searchbar", "commands": ["sidebarsearchbar"]},
        {"id": "zpv_tb_bottombar", "commands": ["zpv_tb_bottom"]},
        {"id": "zpv_tb_topbar", "commands": ["zpv_tb_top"]},
        {"id": "zpv_tb_leftbar", "commands": ["zpv_tb_left"]},
        {"id": "zpv_tb_rightbar", "commands": ["zpv_tb_right"]}
    ],
    "toolbargroups": [
        {"id": "zpv_tb_search", "toolbar": "zpv_tb_bottombar", "toptoolbar": "zpv_tb_searchbar"},
        {"id": "zpv_tb_edges", "toolbar": "zpv_tb_bottombar", "toptoolbar": "zpv_tb_topbar",
         "lefttoolbar": "zpv_tb_leftbar", "righttoolbar": "zpv_tb_rightbar"}
    ]
}})";
}

/* Reads the interface the first time; true once it was read. */
inline bool load()
{
    static const bool loaded = [] {
        jmenu_init();
        TempFolder folder;
        folder.addFile("zolinterface.json", text());
        return jmenu_interface_fromfile("zolinterface.json", id_of(folder.path())) == 0;
    }();
    return loaded;
}

}  // namespace toolbar_interface
