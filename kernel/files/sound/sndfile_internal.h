// SPDX-License-Identifier: GPL-3.0-or-later
/* What the sound-file header reader and writer and the sample-file object share: the 80-bit
   extended numbers of AIFF sample rates, big- and little-endian fields, and the header reader
   over an open record. */
#pragma once

#include <stdint.h>

#include "platform/internal_api.h"
#include "zol_object.h"
#include "zol_sndfile.h"

ZOL_EXTERN_C_BEGIN

/* The 10 bytes of an IEEE 754 extended number (big-endian) for value; 0 for 0 and below. */
ZOL_INTERNAL void sndfile_toextended(double value, unsigned char out[10]) ZOL_NOEXCEPT;
/* The value of 10 extended bytes: all zero gives 0, the exponent 0x7FFF gives +1 or -1. */
ZOL_INTERNAL double sndfile_fromextended(const unsigned char bytes[10]) ZOL_NOEXCEPT;

/* Runs the header reader for type ("WAVE", "AIFF", "NxTS", ...) over the open record f,
   filling what the reader fills; false for an unknown type or a header that cannot be read.
   An AIFF reader's instrument and markers blocks are the caller's, also on failure. */
ZOL_INTERNAL bool sndfile_readheader(t_sysfile *f, t_fourcc type, t_sndinfo *info) ZOL_NOEXCEPT;

inline uint16_t sndfile_be16(const unsigned char *p)
{
    return static_cast<uint16_t>(p[0] << 8 | p[1]);
}
inline uint32_t sndfile_be32(const unsigned char *p)
{
    return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 |
           static_cast<uint32_t>(p[2]) << 8 | p[3];
}
inline uint16_t sndfile_le16(const unsigned char *p)
{
    return static_cast<uint16_t>(p[1] << 8 | p[0]);
}
inline uint32_t sndfile_le32(const unsigned char *p)
{
    return static_cast<uint32_t>(p[3]) << 24 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[1]) << 8 | p[0];
}

ZOL_EXTERN_C_END
