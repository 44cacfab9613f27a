#ifndef DRAXEL_H
#define DRAXEL_H
/* libdraxel.so: restores an earlier product's backup set into a current project and converts
   single first-generation files.

   Both records are allocated, zero-filled and freed by the caller; the library reads the inputs
   and writes only the outputs. Texts are NUL-terminated single- or double-byte text of the PC's
   code page. Folders end with a separator ("\" or "/"). */

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#if defined(__GNUC__)
#define DRAXEL_API __attribute__((visibility("default")))
#else
#define DRAXEL_API
#endif

/* One member of a project library: its name and the path of its file. */
typedef struct OVR_MEMBER {
  const char* name;
  const char* path;
} OVR_MEMBER;

/* One restore run. The caller keeps the record alive and unchanged from the call with step 0
   until the run ends. */
typedef struct OVR_ENV {
  /* inputs, written by the caller */
  const char* sourceFolder;  /* backup set folder; every earlier file is this folder + its name */
  const char* systemFile;    /* environment file name with extension (".CFG") */
  const char* baseName;      /* base name of the ".STR" and ".REG" files written */
  const char* screenFolder;  /* destination of ".PAD", ".F16", ".STR" and ".REG" */
  const char* systemFolder;  /* not read by the library */
  const char* bitmapFolder;  /* destination of new ".BMP" files */
  const char* textureFolder; /* destination of new ".TEX" files */
  int32_t bitmapMemberCount;
  const OVR_MEMBER* bitmapMembers;
  int32_t textureMemberCount;
  const OVR_MEMBER* textureMembers;
  int16_t width;      /* target screen in dots */
  int16_t height;
  int16_t placement;  /* 0 keep the origin, 1 centre, other: shift by the full size difference */
  int16_t colorBits;  /* 1 selects the monochrome conversion */
  /* outputs, written by the library */
  char message[1024];
  int32_t screenCount;  /* registered screens + 1 (slot 0 is the global screen) */
  int32_t newBitmapCount;
  char newBitmaps[1024][10];
  int32_t newTextureCount;
  char newTextures[1024][10];
  int32_t writeBitmapCount;
  char writeBitmaps[1024][10];
} OVR_ENV;

/* One single-file conversion. */
typedef struct INFO {
  int16_t width;
  int16_t height;
  int16_t colorBits;
  char source[260];       /* full path of the earlier-generation file */
  char destination[260];  /* folder and name of the file written; its extension is replaced */
  char message[1024];     /* reason of a failure */
} INFO;

/* Results of Ov3Restore. */
enum {
  OVR_RESULT_ERROR = 0,     /* message holds the text */
  OVR_RESULT_DONE = 1,
  OVR_RESULT_NEXT_DISK = 2, /* message names the file wanted; call again with 1 */
  OVR_RESULT_EXISTS = 3     /* message names the member; call again with an answer below */
};

/* Answers to OVR_RESULT_EXISTS. */
enum {
  OVR_STEP_START = 0,
  OVR_STEP_CONTINUE = 1,
  OVR_STEP_OVERWRITE = 16,
  OVR_STEP_OVERWRITE_ALL = 17,
  OVR_STEP_SKIP = 18
};

/* Starts a run (step 0) or continues it with the user's answer. Not re-entrant. */
DRAXEL_API int32_t Ov3Restore(OVR_ENV* env, int32_t step);

/* Converts one earlier-generation file (".PAC", ".FIG", ".BTM", ".FON", ".CHR", ".SRV", ".PTS")
   into its current file; 1 done, 0 not (with the reason in message when a file failed). */
DRAXEL_API int32_t Ov3to5Single(INFO* info);

#ifdef __cplusplus
}
#endif

#endif
