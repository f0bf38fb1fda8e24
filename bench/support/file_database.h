// SPDX-License-Identifier: GPL-3.0-or-later
/* The file database of the browser benchmarks: the SQL classes loaded from the build's
   extensions folder (ZOL_EXTENSIONS_DIR, defined for each program that reads this), then a new
   file database in memory with empty _things and _environment tables. */
#pragma once

#include "app/shell/loading/initfolder_internal.h"
#include "browser/database/zoldb_internal.h"
#include "browser/search/searchterm_internal.h"
#include "kernel/files/paths/specialfolders_internal.h"
#include "zol_database.h"
#include "zol_path.h"

inline bool bench_file_database()
{
    static bool loaded = [] {
        initfolder_run(path_folderid(ZOL_EXTENSIONS_DIR, 0));
        db_initmethods();
        searchterm_initclass();
        return true;
    }();
    (void)loaded;
    if (zoldb_open(nullptr) != 0) return false;
    t_object *db = zoldb_database();
    db_query(db, nullptr,
             "CREATE TABLE _things (_id INTEGER PRIMARY KEY, _filename TEXT, _path TEXT, _kind "
             "TEXT, _type TEXT, _typedesc TEXT, _status TEXT, _name TEXT, _desc TEXT, _package "
             "TEXT, _meta TEXT, _text TEXT, _tags TEXT, _added TEXT, _created TEXT, _modified "
             "TEXT, _icon TEXT, _aliasof TEXT, _refs TEXT, _filtertext TEXT)");
    db_query(db, nullptr, "CREATE TABLE _environment (_key TEXT, _value TEXT)");
    return true;
}
