#pragma once
// libferrandy_window.so: the loader's dialog in a window. `ferrandy` loads it with dlopen only
// when a display is there, so that a run in the terminal neither loads nor links the toolkit.

// The module's file name, looked for next to the program and in the library folder of the
// installation.
#define FERRANDY_WINDOW_MODULE "libferrandy_window.so"
// Its one entry point, of type FerrandyRunWindowedFn.
#define FERRANDY_WINDOW_ENTRY "ferrandy_run_windowed"

extern "C" {
// Shows the dialog for the program's command line (argv[1..argc-1]) and returns the program's
// exit status once it closes; -1 when no window could be opened (the caller then runs the
// transfer in the terminal). The caller has blocked the signals the loader takes.
typedef int (*FerrandyRunWindowedFn)(int* argc, char** argv);
__attribute__((visibility("default"))) int ferrandy_run_windowed(int* argc, char** argv);
}
