/* Forced into the compile-only checks of the Android sources against the NDK's headers, where the
 * host's C library stands in for bionic: the annotations bionic's <sys/cdefs.h> adds to those
 * headers, defined away (they only rename or version symbols, which a syntax check never links). */
#pragma once
#ifndef __RENAME_IF_FILE_OFFSET64
#define __RENAME_IF_FILE_OFFSET64(func)
#endif
#ifndef __INTRODUCED_IN
#define __INTRODUCED_IN(api_level)
#endif
