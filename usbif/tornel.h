#ifndef TORNEL_H
#define TORNEL_H
/* libtornel.so: finds the panel's USB device and moves packets through its two bulk pipes. */

#ifdef __cplusplus
extern "C" {
#endif

#if defined(__GNUC__)
#define TORNEL_API __attribute__((visibility("default")))
#else
#define TORNEL_API
#endif

#ifdef __cplusplus
}
#endif

#endif
