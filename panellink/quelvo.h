#ifndef QUELVO_H
#define QUELVO_H
/* libquelvo.so: link-frame routines of the panel's runtime for its three PLC link kinds. */

#ifdef __cplusplus
extern "C" {
#endif

#if defined(__GNUC__)
#define QUELVO_API __attribute__((visibility("default")))
#else
#define QUELVO_API
#endif

#ifdef __cplusplus
}
#endif

#endif
