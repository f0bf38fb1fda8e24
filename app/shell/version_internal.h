// SPDX-License-Identifier: GPL-3.0-or-later
/* Semantic version texts: parsing into a record and the ordering of prerelease identifier
   lists, which package loading also uses on dotted version texts. Reentrant. */
#pragma once

#include "platform/internal_api.h"
#include "zol_strutil.h"

ZOL_EXTERN_C_BEGIN

enum {
    VERSION_TEXT_MAX = 255,  /* bytes of a whole version text */
    VERSION_PART_MAX = 50,   /* bytes of one dot-separated number part */
    VERSION_STRING_MIN = 512 /* bytes zol_versionstring may write */
};

typedef struct version_record {
    int32_t major;       /* 0 when absent */
    int32_t minor;
    int32_t patch;
    char *metadata;      /* after the first "+"; owned (sysmem block), null when absent */
    char *prerelease;    /* after the first "-" before any "+"; owned, null when absent */
} t_version_record;

/* 0 with the record filled, or -1 (the record left as given). The caller passes the record
   zeroed and later calls version_release. */
ZOL_INTERNAL int32_t version_parse(const char *text, t_version_record *version) ZOL_NOEXCEPT;
/* Frees the record's texts and zeroes it. */
ZOL_INTERNAL void version_release(t_version_record *version) ZOL_NOEXCEPT;
/* Orders two dot-separated identifier lists: -1 when x ranks lower, 1 when higher, 0 when
   equal. A missing list ranks above any list (a version without prerelease is the higher). */
ZOL_INTERNAL int32_t semver_compare(const char *x, const char *y) ZOL_NOEXCEPT;

/* Writes the runtime's version text, "Version <release> (<revision>) (64-bit linux)",
   into out (at least VERSION_STRING_MIN bytes). */
ZOL_INTERNAL void zol_versionstring(char *out) ZOL_NOEXCEPT;
/* The release alone, "major.minor.patch", as the build names the project. */
ZOL_INTERNAL const char *zol_releaseversion(void) ZOL_NOEXCEPT;
/* The release's three numbers (any pointer may be null). */
ZOL_INTERNAL void zol_releasenumbers(int32_t *major, int32_t *minor,
                                     int32_t *patch) ZOL_NOEXCEPT;
/* The release packed as the version word packs it: major in bits 8 to 11, minor in bits 4 to 7,
   patch in bits 0 to 3 (no packaged-application bit). */
ZOL_INTERNAL uint16_t zol_releaseword(void) ZOL_NOEXCEPT;
/* How a version another file carries (a document's "appversion", a module's "version") stands
   to the release: -1 older, 0 the same, 1 newer. Versions 5.0.0 to 8.1.10 come from the
   numbering used before this one, in which release 0.1.0 was 8.1.10: that one counts as 0.1.0,
   the others as older. */
ZOL_INTERNAL int32_t zol_comparerelease(int32_t major, int32_t minor,
                                        int32_t patch) ZOL_NOEXCEPT;
/* The processor the runtime was built for, as queries and reports name it: "x64" or
   "arm64". */
ZOL_INTERNAL const char *zol_architecture(void) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
