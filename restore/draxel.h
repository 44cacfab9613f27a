#ifndef DRAXEL_H
#define DRAXEL_H
/* libdraxel.so: restores an earlier product's backup set into a current project and converts
   single first-generation files. */

#ifdef __cplusplus
extern "C" {
#endif

#if defined(__GNUC__)
#define DRAXEL_API __attribute__((visibility("default")))
#else
#define DRAXEL_API
#endif

#ifdef __cplusplus
}
#endif

#endif
