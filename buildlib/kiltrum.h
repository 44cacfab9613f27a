#ifndef KILTRUM_H
#define KILTRUM_H
/* libkiltrum.so: the build library. Compiles screen programs, converts screens into the panel's
   files, builds a project's transmission file and re-maps a project's PLC devices.

   The editor allocates, fills and frees every record below; the library keeps pointers to them
   for the length of one call only. Records are native structs in the documented field order
   (both sides run in one process); only files and panel data are byte-exact.

   Every export returns its result code and never lets an exception out:
     MakePadtoPob99 / MakePadtoPob     0 failed, 1 done, 2 done with warnings
     MakeYraData99 / MakeYraData       0 failed, 1 done, 2 done with warnings
     DeviceOperation99 / DeviceOperation   0 failed, 1 done
     CheckDevice99                     0 invalid, 1 valid
   Messages go to COMPILE.ERR (builds) or DEVICE.ERR (device re-mapping) in the output folder.
   The library serves one call at a time and is not re-entrant. */

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#if defined(__GNUC__)
#define KILTRUM_API __attribute__((visibility("default")))
#else
#define KILTRUM_API
#endif

/* Project descriptor of the plain entry points (the head of MKC_PROJ99). Every folder string ends
   with a path separator; an absent string is "" (never null). */
typedef struct MKC_PROJ {
  const char* projectName;
  const char* projectFolder;
  int16_t screenWidth;      /* panel dots */
  int16_t screenHeight;
  uint16_t colorBits;       /* 1 monochrome, 4 sixteen colours, ... */
  uint16_t portrait;        /* 1 when width < height */
  uint16_t rotationBase;    /* set by the build library itself while converting */
  uint16_t halftoneColor;
  uint16_t compressBitmaps;
  const char* externalCharFile;
  const char* comment;
  const char* options[10];  /* connection options 0-9: two-character codes, ".." when unset */
  const char* programFolder;
  const char* outputFolder;
  const char* systemFolder;
} MKC_PROJ;

/* The extension behind MKC_PROJ in MKC_PROJ99. */
typedef struct MKC_PROJ_EXT {
  const char* workFolder;   /* first-generation work folder */
  uint32_t panelModel;      /* panel model code, 200-799 */
  uint16_t logReset;        /* non-zero: start COMPILE.ERR afresh */
  uint16_t edition;         /* non-zero: the large text registration range */
  uint16_t invertMonoBitmaps;
  uint16_t reserved;
} MKC_PROJ_EXT;

typedef struct MKC_PROJ99 {
  MKC_PROJ head;
  MKC_PROJ_EXT ext;
} MKC_PROJ99;

/* Registration table: slot 0 the global screen, 1-1023 screens, 1025-2048 textures 1-1024,
   2050-12289 texts 1-10240; an unregistered number is "". */
#define MKC_REG_SLOTS 12290
typedef struct MKC_REG {
  const char* names[MKC_REG_SLOTS];
} MKC_REG;

typedef struct MKC_STR_ENTRY {
  const char* name;
  const char* text;
} MKC_STR_ENTRY;

/* The project's texts; allocated with room for count entries. */
typedef struct MKC_STR {
  int32_t changeTime;  /* seconds since 1970 */
  uint16_t count;
  MKC_STR_ENTRY entries[];
} MKC_STR;

/* One script function: declaration fields, origin and body. */
typedef struct FNC_ENTRY {
  char name[22];
  uint16_t kind;
  uint16_t returnType;      /* 0 integer, 1 real, 2 string, 3 id */
  uint16_t argumentCount;   /* at most 20 */
  uint16_t argumentTypes[20];
  uint16_t origin;          /* 0 standard function, 1 user function */
  const char* body;
} FNC_ENTRY;

typedef struct MKC_FNC {
  uint32_t standardTime;
  uint32_t userTime;
  uint16_t count;           /* standard functions first, then the user's */
  FNC_ENTRY entries[];
} MKC_FNC;

typedef struct MKC_LIB_ENTRY {
  const char* name;
  const char* file;
} MKC_LIB_ENTRY;

/* Library members of one kind (textures or bitmaps). */
typedef struct MKC_LIB {
  uint16_t count;
  MKC_LIB_ENTRY entries[];
} MKC_LIB;

typedef struct MKC_BMPPAD_ENTRY {
  const char* bitmap;
  const char* screen;  /* the screen whose palette the bitmap uses */
} MKC_BMPPAD_ENTRY;

typedef struct MKC_BMPPAD {
  uint16_t count;
  MKC_BMPPAD_ENTRY entries[];
} MKC_BMPPAD;

/* One line of the device list as the editor reads and edits it. */
typedef struct DEV_ENTRY {
  uint16_t zero;
  uint32_t lineNumber;
  char screen[10];
  char part[10];
  char control[10];
  char originalDevice[24];
  char newDevice[24];  /* equal to originalDevice until the user edits it */
  uint16_t access;     /* 1 write ("W"), 0 read ("R") */
  uint16_t update;     /* 1 cyclic ("C"), 0 event ("E") */
  uint16_t pointCount;
} DEV_ENTRY;

/* Device list of DeviceOperation99: the project descriptor, the entry count and the rows
   (the editor allocates room for 8192). */
typedef struct DEV_LIST99 {
  MKC_PROJ99 project;
  uint32_t count;
  DEV_ENTRY* entries;
} DEV_LIST99;

typedef struct DEV_LIST {
  MKC_PROJ project;
  uint32_t count;
  DEV_ENTRY* entries;
} DEV_LIST;

/* Converts one screen (path of its .PAD file). */
KILTRUM_API int MakePadtoPob99(const char* padPath, MKC_PROJ99* project, MKC_REG* registrations,
                               MKC_STR* texts, MKC_FNC* functions, MKC_LIB* textures);
KILTRUM_API int MakePadtoPob(const char* padPath, MKC_PROJ* project, MKC_REG* registrations,
                             MKC_STR* texts, MKC_FNC* functions, MKC_LIB* textures);

/* Builds the project's transmission file and its companion files. */
KILTRUM_API int MakeYraData99(MKC_PROJ99* project, MKC_REG* registrations, MKC_STR* texts,
                              MKC_FNC* functions, MKC_LIB* textures, MKC_LIB* bitmaps,
                              MKC_BMPPAD* bitmapPad);
KILTRUM_API int MakeYraData(MKC_PROJ* project, MKC_REG* registrations, MKC_STR* texts,
                            MKC_FNC* functions, MKC_LIB* textures, MKC_LIB* bitmaps,
                            MKC_BMPPAD* bitmapPad);

/* MakeYraData99 in pieces, for a caller that keeps a window alive between them: BeginYraData99
   binds the records (which must live until the build is over) and starts the build; each
   ContinueYraData99 does pieces of it (a screen of the link, a section, the file, the memory
   check; the first generation's build is one piece) while more(context) answers non-zero, at
   least one, unless the transmission file is on its way to the disk: the wait for the disk runs
   on a worker thread of the library, and a call with more returns at once while it lasts (a call
   without more waits for it, as MakeYraData99 does). Both return -1 while the build goes on, else
   MakeYraData99's result; the files, the log and the result are those of MakeYraData99, and the
   result comes only after the file has reached the disk. Any other call but TakeBuildInput and
   HoldTransmissionSyncs gives up a build that goes on, and so does StopYraData99 (as a build
   killed there: its lines are not logged, the next build of the project builds anew, and a
   transmission file still on its way to the disk is dropped, the file of the name left as it
   was; the call returns once the worker has ended). */
KILTRUM_API int BeginYraData99(MKC_PROJ99* project, MKC_REG* registrations, MKC_STR* texts,
                               MKC_FNC* functions, MKC_LIB* textures, MKC_LIB* bitmaps,
                               MKC_BMPPAD* bitmapPad);
KILTRUM_API int ContinueYraData99(int (*more)(void* context), void* context);
KILTRUM_API void StopYraData99(void);
/* For tests of a caller of the build in pieces: hold 1 makes each wait for the disk of a
   transmission file wait before it begins, 0 lets the waiting ones go on, 2 lets them go failing
   as a disk error would fail them, -1 changes nothing. Returns how many wait at the hold. */
KILTRUM_API int HoldTransmissionSyncs(int hold);

/* The transmission file and the memory report of the project's last download data build were
   changed by the caller after that build (the project packed behind the file): the build's
   up-to-date record takes them as they are now, so that a later build that finds nothing else
   changed keeps them. 1 when the record was updated; 0 when there is no record of the project
   (the next build then builds anew). */
KILTRUM_API int KeepYraDataOutputs99(MKC_PROJ99* project);

typedef void (*KILTRUM_TAKE_BYTES)(void* context, const unsigned char* bytes, unsigned int size);
/* For a caller that finishes the transmission file itself (it packs the project behind it):
   with hold 1 the next download data build (MakeYraData99, or BeginYraData99 and its pieces)
   leaves no transmission file; it keeps the file's bytes for TakeTransmissionFile instead (the
   log, the result, the memory report and every other file are as without it), so that no file of
   the name ever holds the data without what the caller puts behind it. The hold ends with that
   build, or with any other call that ends a build; 0 ends it at once. Returns the previous
   setting. */
KILTRUM_API int HoldTransmissionFile(int hold);
/* The bytes of the transmission file that the last download data build held (HoldTransmissionFile):
   take is called once with them (valid only during the call) and 1 is returned; 0 when the build
   held none (it failed, or found its outputs up to date and kept them as they are). The next
   project build lets go of bytes not taken. */
KILTRUM_API int TakeTransmissionFile(KILTRUM_TAKE_BYTES take, void* context);

/* The bytes of a file that the build that has just ended read (the screen files it converted),
   for a caller that packs the project's files right after the build, so that none is read twice:
   when the library holds the file's bytes and the file is still as it was when read (the same
   place, identity, size, times and mode), take is called once with them (valid only during the
   call) and 1 is returned; otherwise 0, and the caller reads the file itself. Each file's bytes
   are handed over once; the next call of any other export lets go of the rest. */
KILTRUM_API int TakeBuildInput(const char* path, KILTRUM_TAKE_BYTES take, void* context);

/* A file's status as the build took it: its identity, size, times (nanoseconds since 1970) and
   mode. */
typedef struct KILTRUM_FILE_STATUS {
  uint64_t device;
  uint64_t inode;
  int64_t size;
  int64_t modified;
  int64_t changed;
  uint32_t mode;
} KILTRUM_FILE_STATUS;

/* The status that the build under way took of a file it named by exactly this path (a screen file
   it checked before converting it), for a caller that plans the packing of the project's files
   between the screens and the download data, so that no file is asked twice: when the build took
   one and the file was there under exactly that name (no other spelling of it was looked for) and
   the build wrote no file of the name, 1 is returned and status filled; otherwise 0, and the
   caller asks the system itself. The status may be older than the call: a file saved since is
   found changed by the next build. Gives up no build under way. */
KILTRUM_API int BuildInputStatus(const char* path, KILTRUM_FILE_STATUS* status);

/* Carries the edited device texts of the list into the project's screens. */
KILTRUM_API int DeviceOperation99(DEV_LIST99* list);
KILTRUM_API int DeviceOperation(DEV_LIST* list);

/* Whether device is a control's device "st~name" that a build of the project takes: the PLC type
   of the project's connection option 0 and the rules of the panel model's generation (models
   200-399 the first), as the screens' builds check it (a device they refuse is EC035).
   1 valid; 0 invalid, also for an unsupported PLC type and a null record or text. A memory-table
   device "st~MTBL(n)" is left to the build (1). Writes no log; a build in pieces goes on. */
KILTRUM_API int CheckDevice99(const MKC_PROJ99* project, const char* device);

/* Checks one script function for grammar, writing its messages to errorPath.
   1 compiled, 0 errors, -1 empty body. */
KILTRUM_API int ParseFunction(const char* errorPath, FNC_ENTRY* function, MKC_PROJ* project,
                              MKC_REG* registrations, MKC_STR* texts, MKC_FNC* functions,
                              MKC_LIB* textures, MKC_LIB* bitmaps);

#ifdef __cplusplus
}
#endif

#endif
