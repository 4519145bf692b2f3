// OpenAL Soft's extension names. The browser's OpenAL (emscripten's, over Web Audio)
// ships no alext.h; there the few names the output uses are declared here, and the
// extension functions are simply not found at run time (no loopback, no latency).
#pragma once

#include <AL/al.h>
#include <AL/alc.h>

#if __has_include(<AL/alext.h>)
#include <AL/alext.h>
#else
#include <cstdint>
#define ALC_FORMAT_CHANNELS_SOFT 0x1990
#define ALC_FORMAT_TYPE_SOFT 0x1991
#define ALC_FLOAT_SOFT 0x1406
#define ALC_STEREO_SOFT 0x1501
#define ALC_HRTF_SOFT 0x1992
#define ALC_DEVICE_LATENCY_SOFT 0x1601
using ALCint64SOFT = int64_t;
using LPALCLOOPBACKOPENDEVICESOFT = ALCdevice* (*)(const ALCchar*);
using LPALCRENDERSAMPLESSOFT = void (*)(ALCdevice*, ALCvoid*, ALCsizei);
using LPALCRESETDEVICESOFT = ALCboolean (*)(ALCdevice*, const ALCint*);
using LPALCGETINTEGER64VSOFT = void (*)(ALCdevice*, ALCenum, ALsizei, ALCint64SOFT*);
#endif
