// SPDX-License-Identifier: GPL-3.0-or-later
/* The package registry: every folder inside the package roots (the application's "packages"
   folders and the user package folder in the user's data folder) is a package, described by its
   "package-info.json" when it has one, recorded under its name with its folder, domain and
   enable state. Other code asks for the subfolders of one name across the enabled packages; at
   start-up their standard subfolders join the search path. None while safe mode is on. A
   chosen translation may bring translated packages. Main thread. */
#pragma once

#include <cstdint>
#include <vector>

#include "app/prefs/packages/packages_subpaths.h"
#include "platform/internal_api.h"
#include "zol_dictionary.h"

/* Domains of a package record, from the root its folder was found in. */
enum e_package_domain {
    PACKAGE_DOMAIN_OTHER = 0,       /* known only from the translation */
    PACKAGE_DOMAIN_FACTORY = 1,     /* a factory name in an application root */
    PACKAGE_DOMAIN_USER = 4,        /* the user package folder, or placed by the installer */
    PACKAGE_DOMAIN_APPLICATION = 32 /* any other name in an application root */
};

/* Start-up and rescans: rebuilds the registry and puts the standard subfolders of every enabled
   package on the search path, recursively. Nothing in safe mode. */
ZOL_INTERNAL void packages_scan(void) noexcept;
/* The registry record of the name (exact key), borrowed; null when there is none. The registry
   is rebuilt first when a root changed since it was built. */
ZOL_INTERNAL t_dictionary *packages_getentry(t_symbol *name) noexcept;
/* The registry key equal to name ignoring ASCII case, else name. */
ZOL_INTERNAL t_symbol *packages_canonicalname(t_symbol *name) noexcept;
/* The records in registry order (by name, ignoring case), borrowed until the next rebuild. */
ZOL_INTERNAL std::vector<t_dictionary *> packages_records(void);
/* The "vol" of the record of name, found ignoring letter case; 0 when there is none or in safe
   mode. */
ZOL_INTERNAL int16_t packages_getpackagepath(const char *name) noexcept;
/* Drops the registry so that the next lookup builds it again (tests, installs). */
ZOL_INTERNAL void packages_forgetregistry(void) noexcept;
/* Forgets a package until the program ends: later scans leave it out. */
ZOL_INTERNAL void packages_addremoved(t_symbol *name) noexcept;
ZOL_INTERNAL void packages_clearremoved(t_symbol *name) noexcept;

/* The name of the package a package subfolder lies in (its parent's info name, else the
   parent's folder name), as registered ignoring case; the empty symbol when it is none. */
ZOL_INTERNAL t_symbol *packages_ownername(int16_t folder) noexcept;
/* The registered name equal to name ignoring case, else the empty symbol and a debug line. */
ZOL_INTERNAL t_symbol *packages_findbyname_nocase(t_symbol *name) noexcept;
/* The package name extends when its info says "extends" with a registered package that is
   "extensible", else name itself. Answers are cached between begin and end, which the scan
   calls around adding folders to the search path. */
ZOL_INTERNAL t_symbol *packages_resolveextends(t_symbol *name) noexcept;
ZOL_INTERNAL void packages_beginextends(void) noexcept;
ZOL_INTERNAL void packages_endextends(void) noexcept;

/* The platform check of a package's info: 1 when it may load, else 0 with the warning. */
ZOL_INTERNAL int32_t packages_checkplatform(t_symbol *name, t_dictionary *info) noexcept;

/* The enable store ("zolpackages.json" in the preferences folder): 1 unless the package is
   stored disabled. */
ZOL_INTERNAL int32_t packages_isenabled(t_symbol *name) noexcept;
/* Drops the store read so far; the next use reads the file again. */
ZOL_INTERNAL void packages_forgetstore(void) noexcept;
/* The domain the store keeps for the package (the installer's 4), else 0. */
ZOL_INTERNAL int32_t packages_storeddomain(t_symbol *name) noexcept;
/* Stores the installer's domain for the package and writes the store. */
ZOL_INTERNAL void packages_storedomain(t_symbol *name, int32_t domain) noexcept;
/* State 1 enables (rescans, runs the package's "init" then "extensions" folders), 0 disables
   (its folders leave the search path), -1 forgets the package's stored state. The store is
   written each time. */
ZOL_INTERNAL void packages_setenabled(t_symbol *name, int32_t state) noexcept;
/* 1 while the start-up install pass runs: enabling stops after "init", disabling after the
   search path. Once set, the pass counts as begun for the rest of the run (tests forget it). */
ZOL_INTERNAL void packages_setinstalling(int32_t installing) noexcept;
ZOL_INTERNAL int32_t packages_installing(void) noexcept;
ZOL_INTERNAL void packages_begininstallpass(void) noexcept;
ZOL_INTERNAL int32_t packages_installpassbegun(void) noexcept;
ZOL_INTERNAL void packages_forgetinstallpass(void) noexcept;

/* A scan, then, with notify, "package_changed" to the package manager
   (packages_rescan.cpp). */
ZOL_INTERNAL void packages_rescan(int32_t notify) noexcept;
/* "package_changed" to the object bound to "##ternwick_pman##", when one is. */
ZOL_INTERNAL void packages_notifychanged(void) noexcept;
/* The package watcher (packages_watcher.cpp): made by the first scan, it watches the roots
   that exist at each scan, and a change in one rescans with notify on the main thread. The
   installer pauses it around its own changes; pauses nest. */
ZOL_INTERNAL void packages_watchroots(void) noexcept;
ZOL_INTERNAL void packages_pausewatcher(void) noexcept;
ZOL_INTERNAL void packages_resumewatcher(void) noexcept;
/* Pauses the watcher for one scope, also when it is left by an exception. */
struct PackageWatcherPause {
    PackageWatcherPause() { packages_pausewatcher(); }
    ~PackageWatcherPause() { packages_resumewatcher(); }
    PackageWatcherPause(const PackageWatcherPause &) = delete;
    PackageWatcherPause &operator=(const PackageWatcherPause &) = delete;
};
/* Suspends scanning (the scan does nothing, folder lists are empty): 0, or -1 once the
   start-up install pass has begun. */
ZOL_INTERNAL int32_t packages_suspendscan(void) noexcept;
ZOL_INTERNAL int32_t packages_scansuspended(void) noexcept;
/* Ends the suspension, runs the pending installs and scans. */
ZOL_INTERNAL void packages_rescan_deferred(void) noexcept;

/* The subfolder list of packages_createsubpathlist (packages_subpaths.h) and a new dictionary
   (the caller frees it) of the files in those folders with the suffix (".zolpat", the dot
   included): base name -> [file name, base name, folder id]. The first file of a base name
   wins; each later one is warned about. */
ZOL_INTERNAL t_dictionary *packages_getsubpathcontents(const char *name, const char *suffix,
                                                       int16_t first,
                                                       std::vector<int16_t> *folders) noexcept;
/* The standard package subfolders (20 names, "snippets" not among them). */
ZOL_INTERNAL const std::vector<const char *> &packages_standardsubfolders(void);
/* True when a standard subfolder holds a module or the package has a "support" folder. */
ZOL_INTERNAL int32_t packages_hasbinaries(int16_t folder) noexcept;
/* Opens and shows the file the package's info names under "homepatcher", found in its folder
   or below it; nothing when the package, the name or the file is missing. */
ZOL_INTERNAL void packages_openhomepatcher(t_symbol *name) noexcept;
/* True when the package's "lessons" folder holds a lesson file (type 'zLsn'). */
ZOL_INTERNAL int32_t packages_haslessons(int16_t folder) noexcept;

/* Reads the translated packages, the folders of the "packages" folder of the translation's
   folder: each stands in for the package of its folder name. Once: a second call does nothing
   until packages_forgettranslationpackages. */
ZOL_INTERNAL void packages_readtranslationpackages(int16_t translation) noexcept;
/* Forgets the translated packages (a translation read again). */
ZOL_INTERNAL void packages_forgettranslationpackages(void) noexcept;

/* A new dictionary, package name -> version, of the packages that did not come with the
   application; the caller frees it. Null when memory is short. */
ZOL_INTERNAL t_dictionary *packages_getuserlist(void) noexcept;

/* Registers the "packages" class of the "nobox" namespace, once. */
ZOL_INTERNAL void packages_initclass(void) noexcept;
