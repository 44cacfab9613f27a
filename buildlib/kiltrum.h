#ifndef KILTRUM_H
#define KILTRUM_H
/* libkiltrum.so: the build library. Compiles screen programs, converts screens into the panel's
   files and builds a project's transmission file. Every export returns its result code and never
   lets an exception out. */

#ifdef __cplusplus
extern "C" {
#endif

#if defined(__GNUC__)
#define KILTRUM_API __attribute__((visibility("default")))
#else
#define KILTRUM_API
#endif

/* Version text of the library, for diagnostics. */
KILTRUM_API const char* KiltrumVersion(void);

#ifdef __cplusplus
}
#endif

#endif
