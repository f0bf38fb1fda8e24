// SPDX-License-Identifier: GPL-3.0-or-later
/* Sound-file headers without an audio library: sndfile_info reads the layout of a WAVE, AIFF,
   AIFF-C or NeXT/Sun file (channels, rate, sample encoding, where the samples start and how many
   frames there are), and sndfile_writeheader writes the header of a new one in front of the
   samples the caller then writes. Any thread; each call works on its own record and file. */
#pragma once

#include "zol_fileformat.h"
#include "zol_sysfile.h"

ZOL_EXTERN_C_BEGIN

/* Sample encodings (sndinfo.sampleformat and the last argument of sndfile_writeheader). */
#define ZOL_SAMPLE_PCM ZOL_FOURCC('N', 'O', 'N', 'E')      /* linear, two's complement */
#define ZOL_SAMPLE_UNSIGNED ZOL_FOURCC('U', 'N', 'S', 'N') /* linear, unsigned (8-bit WAVE) */
#define ZOL_SAMPLE_FLOAT32 ZOL_FOURCC('F', 'L', '3', '2')
#define ZOL_SAMPLE_FLOAT64 ZOL_FOURCC('F', 'L', '6', '4')
#define ZOL_SAMPLE_ALAW ZOL_FOURCC('A', 'L', 'A', 'W')
#define ZOL_SAMPLE_ULAW ZOL_FOURCC('U', 'L', 'A', 'W')
#define ZOL_SAMPLE_UNKNOWN ZOL_FOURCC('?', '?', '?', '?')

/* What sndfile_info tells of a sound file. */
typedef struct sndinfo {
    uint32_t samplerate;   /* frames per second, integer part */
    uint64_t datasize;     /* bytes of sample data */
    uint64_t samplesize;   /* bytes per sample of one channel */
    uint32_t filetype;     /* "WAVE", "AIFF", "AIFC", "NxTS", ... as given or found */
    uint32_t sampleformat; /* ZOL_SAMPLE_ code */
    char name[128];        /* the name as passed, cut to 127 bytes */
    uint32_t bigendian;    /* 1 when multi-byte samples are big-endian */
    uint32_t channels;
    int64_t frames;        /* datasize / framesize */
    char *instrument;      /* AIFF "INST" chunk in machine order, or null; the caller's block */
    char *markers;         /* AIFF "MARK" chunk in machine order, or null; the caller's block */
    uint64_t framesize;    /* samplesize * channels */
    uint64_t dataoffset;   /* file offset of the first sample byte */
} t_sndinfo;

/* Fills info for file name in folder path. type 0 finds the type from the name and contents
   (a collective's file: by the collective's lookup). 0; the error of the lookup or the open; 1
   when no type is found; -1 for an unknown type, a header that cannot be read, or 0 channels
   or sample size. info->instrument and info->markers, when set, are sysmem blocks the caller
   frees with sysmem_freeptr. */
ZOL_API int16_t sndfile_info(const char *name, int16_t path, t_fourcc type,
                             t_sndinfo *info) ZOL_NOEXCEPT;
/* Writes the header of a "WAVE", "AIFF" (AIFF-C unless the format is "NONE") or "ULAW"
   (NeXT/Sun) file at the file's position for datasize bytes of samples; write errors are not
   reported. 0; -1 for any other type or for 0 channels or bytes per sample, nothing written. */
ZOL_API int16_t sndfile_writeheader(t_sysfile *f, t_fourcc type, uint32_t datasize,
                                    uint32_t channels, uint32_t bytespersample,
                                    uint32_t samplerate, t_fourcc format) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
