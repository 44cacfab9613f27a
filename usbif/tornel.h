#ifndef TORNEL_H
#define TORNEL_H
/* libtornel.so: finds the panel's USB device and moves packets through its two bulk pipes.
 *
 * Finding the panel
 *   The panel is the USB device whose vendor and product id are named by the environment variable
 *   TORNEL_USB_ID as "VVVV:PPPP" (hexadecimal, as lsusb shows them, e.g. "1a2b:0c3d"). The program
 *   that loads the library sets it from its own settings before the first call; it is read again at
 *   every search, so a changed value takes effect at the next open. Without a valid value no panel is
 *   found. The first interface of the device with a bulk IN and a bulk OUT endpoint is the panel's.
 *
 * Paths and handles
 *   A device path is "usb:<bus>-<port>[.<port>...]" (shorter than TORNEL_PATH_SIZE). The device path
 *   followed by "\PIPE00" names the read pipe (the bulk IN endpoint), followed by "\PIPE01" the write
 *   pipe (the bulk OUT endpoint). Handles are positive numbers; a failed open returns
 *   TORNEL_INVALID_HANDLE and leaves the reason in errno. A path argument must hold a NUL within its
 *   first TORNEL_PATH_SIZE bytes, otherwise the open fails with ENAMETOOLONG.
 *
 *   Opens follow share rules per file (the device, each pipe): an open fails with EBUSY when an open
 *   handle of the same file does not share the access asked for, or the new open does not share the
 *   access of one already open. Another process holding the panel makes every open fail.
 *
 * Results
 *   Every export returns a 32-bit integer; apart from the opens, non-zero means success and 0 failure
 *   with the reason in errno. Reads need a read pipe handle, writes a write pipe handle; control
 *   requests, time-outs and resets take any handle of the device. Time-outs are kept per device, so a
 *   value set through one handle applies to the transfers of every handle of that device; both start
 *   at TORNEL_DEFAULT_TIMEOUT_MS, and 0 means no limit. Every pipe handle takes both synchronous and
 *   overlapped transfers.
 *
 * Overlapped transfers
 *   zuwaWriteAsync and zuwaReadAsync return once the transfer has completed or been cancelled. While
 *   they wait they look at *cancel every 10 ms: the write cancels when it reads 1, the read for any
 *   non-zero value; either sets *cancel back to 0. On failure *reason says why (TORNEL_REASON_*) and,
 *   for a failed start or a completion error, *error holds the errno value. A cancelled read ends as a
 *   completion error with ECANCELED.
 */

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#if defined(__GNUC__)
#define TORNEL_API __attribute__((visibility("default")))
#else
#define TORNEL_API
#endif

#define TORNEL_USB_ID_ENV "TORNEL_USB_ID"
#define TORNEL_PATH_SIZE 256
#define TORNEL_INVALID_HANDLE (-1)
#define TORNEL_DEFAULT_TIMEOUT_MS 10000u

/* Why an overlapped transfer failed. */
#define TORNEL_REASON_START 0     /* the transfer could not be started */
#define TORNEL_REASON_ERROR 1     /* it completed with an error */
#define TORNEL_REASON_SHORT 2     /* a short write, or a read of 0 bytes */
#define TORNEL_REASON_CANCELLED 3 /* the caller's cancel flag stopped it */

/* Opening and closing. */
TORNEL_API int32_t zuwaOpenDevice(void);
TORNEL_API int32_t zuwaCloseDevice(int32_t handle);
TORNEL_API int32_t zuwaOpenReadPipe(void);
TORNEL_API int32_t zuwaCloseReadPipe(int32_t handle);
TORNEL_API int32_t zuwaOpenWritePipe(void);
TORNEL_API int32_t zuwaCloseWritePipe(int32_t handle);
TORNEL_API int32_t zuwaOpenDevice2(char path[TORNEL_PATH_SIZE]);
TORNEL_API int32_t zuwaOpenReadPipe2(const char* devicePath);
TORNEL_API int32_t zuwaOpenWritePipe2(const char* devicePath);
TORNEL_API int32_t zuwaOpenDevice3(const char* devicePath);
TORNEL_API int32_t zuwaOpenReadPipeAsync(const char* devicePath);
TORNEL_API int32_t zuwaOpenWritePipeAsync(const char* devicePath);

/* Stores the path of every present panel that opens into the next of `capacity` slots and their
 * number in *count; never writes more than `capacity` slots. 1, or 0 when memory runs out or an
 * argument is missing. */
TORNEL_API int32_t zuwaGetDeviceNameList(char names[][TORNEL_PATH_SIZE], int16_t* count,
                                         int16_t capacity);

/* Pipe transfers. */
TORNEL_API int32_t zuwaWrite(int32_t handle, const void* buffer, uint32_t length);
TORNEL_API int32_t zuwaRead(int32_t handle, void* buffer, uint32_t length, uint32_t* bytesRead);
TORNEL_API int32_t zuwaWriteAsync(int32_t handle, const void* buffer, uint32_t length,
                                  int32_t* cancel, int32_t* error, int32_t* reason);
TORNEL_API int32_t zuwaReadAsync(int32_t handle, void* buffer, uint32_t length, int32_t* got,
                                 int32_t* cancel, int32_t* error, int32_t* reason);

/* Vendor requests on the default pipe; each is true only when exactly the requested number of
 * bytes moves. */
TORNEL_API int32_t zuwaControlTrans_GetClientType(int32_t handle, uint8_t* a, uint8_t* b);
TORNEL_API int32_t zuwaControlTrans_GetClientBufSize(int32_t handle, uint16_t* receiveSize,
                                                     uint16_t* sendSize);
TORNEL_API int32_t zuwaControlTrans_QueryRecEnable(int32_t handle, uint16_t value, uint8_t* out);
TORNEL_API int32_t zuwaControlTrans_QuerySendEnable(int32_t handle, uint16_t* out);
TORNEL_API int32_t zuwaControlTrans_GetStatus(int32_t handle, uint8_t* out);
TORNEL_API int32_t zuwaControlTrans_ClientRecReset(int32_t handle);
TORNEL_API int32_t zuwaControlTrans_ClientSendReset(int32_t handle);
/* Lengths above 1024 (after keeping the low 16 bits) fail without a request. */
TORNEL_API int32_t zuwaControlTrans_InDataTest(int32_t handle, uint32_t length);
TORNEL_API int32_t zuwaControlTrans_OutDataTest(int32_t handle, uint32_t length);

/* Driver controls. */
TORNEL_API int32_t zuwaDeviceIoControlGetSendTimeout(int32_t handle, uint32_t* ms);
TORNEL_API int32_t zuwaDeviceIoControlSetSendTimeout(int32_t handle, uint32_t ms);
TORNEL_API int32_t zuwaDeviceIoControlGetRecTimeout(int32_t handle, uint32_t* ms);
TORNEL_API int32_t zuwaDeviceIoControlSetRecTimeout(int32_t handle, uint32_t ms);
/* Clears a halt of the handle's pipe; fails with EINVAL on a device handle. */
TORNEL_API int32_t zuwaDeviceIoControlResetPipe(int32_t handle);
/* Resets the device; its handles may stop working when it comes back under a new address. */
TORNEL_API int32_t zuwaDeviceIoControlResetDevice(int32_t handle);
/* Bulk pipes have no separate handshake endpoint: fails with ENOTSUP for a valid handle. */
TORNEL_API int32_t zuwaDeleteHandshakeEp(int32_t handle);

#ifdef __cplusplus
}
#endif

#endif
