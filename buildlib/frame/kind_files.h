#pragma once
// The build library names every file it reads or writes by a file-kind number and, for some
// kinds, a name; the folders come from the bound project record. This is the single list of the
// library's files.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "buildlib/frame/build_inputs.h"
#include "buildlib/frame/kept_images.h"
#include "platform/base/bytes.h"
#include "platform/base/replace_file.h"

namespace kiltrum {

class BuildSession;

enum : int16_t {
  kKindLibraryFile = 0,
  kKindPad = 1,
  kKindPob = 2,
  kKindTextureFile = 3,
  kKindBitmapFile = 4,
  kKindPadBackup = 5,
  kKindDriver = 7,  // a protocol driver of the later generations (".PT5")
  kKindYp5 = 10,
  kKindMemoryReport = 13,  // the memory report (".MEM") of the later generations
  kKindDt5 = 14,
  kKindPlcList = 16,
  kKindCompileErr = 20,
  kKindDeviceErr = 30,
  kKindYp6 = 40,
  kKindBuildStamp = 50,  // the files and result of the last download data build (".BLD")
  kKindScreenStamps = 51,  // what each compiled screen was made from (".PBS")
  kKindMemberStamp = 52,   // what the member cache file was made from (".ENS")
  kKindLinkImages = 53,    // the compiled screens as the last link read them (".LNK")
  kKindPac = 101,
  kKindPo3 = 108,
  kKindDriverPac = 109,  // a protocol driver of the first generation (".PT3")
  kKindDt4 = 124,
  kKindPlcList3 = 126,
  kKindGlobalSubroutines = 127,  // the global screen's subroutines, for the other screens (".GSB")
};

// The path of a kind, or nothing for a kind without a path, a library member that is not in its
// table, or a folder that the bound record does not carry. Kind 10 becomes kind 40 on
// little-endian models. While the session records a build's files, the path is noted as one the
// build looked at (the logs and the build stamp excepted).
std::optional<std::string> MakeFilePath(const BuildSession& session, int16_t kind,
                                        const char* name = nullptr);

// Reads a whole file of a kind. An input over its kind's size (plat::InputLimit) is refused
// before it is read; when a file is there but refused, *why (if given) receives its path and the
// reason ("...: a pipe, not a plain file").
std::optional<plat::Bytes> ReadKindFile(const BuildSession& session, int16_t kind,
                                        const char* name, std::string* why = nullptr);
// The same into a buffer of the caller's, whose room is used again (its bytes become the file's);
// false when the file cannot be read.
bool ReadKindFileInto(const BuildSession& session, int16_t kind, const char* name, plat::Bytes& into,
                      std::string* why = nullptr);
// Keeps the image of a kind's file that this call has just written, with the file's status as
// the write left it, for a later call of the same run (only while a run is in progress).
void KeepKindFileImage(const BuildSession& session, int16_t kind, const char* name, plat::Bytes image);
// Keeps the bytes of a kind's file that this call has just read, for the caller that packs the
// project's files after the build (BuildSession::KeepRead).
void KeepKindFileRead(BuildSession& session, int16_t kind, const char* name, std::span<const uint8_t> bytes);
// Reads a whole file of a kind as ReadKindFile does, or copies the bytes a screen call of the run
// read from it while the file is still the one read (one status call), so that a file the run
// converted is not opened again.
std::optional<plat::Bytes> ReadKindFileAsRead(const BuildSession& session, int16_t kind, const char* name);
// Reads a whole file of a kind as ReadKindFile does, or takes its kept image instead while the
// file is still the one written (one status call); the image is let go either way.
std::optional<plat::Bytes> ReadKindFileKept(const BuildSession& session, int16_t kind,
                                            const char* name);
// A kind's file as a reader that records what it read for the next build (the link) takes it:
// its bytes and the status they stand for. Moved, not copied: bytes may point into owned.
struct KindFileImage {
  plat::Bytes owned;               // the bytes when read, or kept by this run
  std::span<const uint8_t> bytes;  // the file's bytes: owned, or the record's image
  FileState state;                 // the file's status the bytes stand for
  bool recorded = false;           // taken from the record
  bool settled = false;            // the status speaks for the bytes: they may be recorded
};
// Reads a whole file of a kind as ReadKindFileKept does, or takes the record's image of it while
// the file's status (as the build took it) is the recorded one, without opening the file.
std::optional<KindFileImage> ReadKindFileRecorded(const BuildSession& session, int16_t kind,
                                                  const char* name, const RecordedImages& record);
// The first bytes of a kind's file, up to limit (fewer when the file is shorter); nullopt when
// the file cannot be opened or read.
std::optional<plat::Bytes> ReadKindFileHead(const BuildSession& session, int16_t kind,
                                            const char* name, size_t limit);
// The modification time (seconds since 1970) and the first bytes (up to limit) of a kind's
// file, from one opening of it; nothing when it cannot be opened or read.
struct KindFileHead {
  int64_t time = 0;
  plat::Bytes head;
};
std::optional<KindFileHead> ReadKindFileHeadAndTime(const BuildSession& session, int16_t kind,
                                                    const char* name, size_t limit);
// Writes a whole file of a kind. Modes: 1 binary, created or truncated; 2 text (every LF stored
// as CR LF), created or truncated; 3 text, appended (created when missing); 4 binary, appended. Modes 1 and 2 write
// through a temporary file and a rename, so a failed write leaves the old file as it was.
// Existing files are found without regard to the case of their names.
bool WriteKindFile(const BuildSession& session, int16_t kind, const char* name,
                   std::span<const uint8_t> bytes, int16_t mode);
// The transmission file of the later generations (the ".YP5" kind, the ".YP6" of little-endian
// panels) as WriteKindFile writes it in mode 1, with the wait for the disk on a worker thread:
// the bytes go to the file's temporary and the sync starts; the caller commits file to put it in
// place (without waiting once file.syncDone() answers true). False when the temporary cannot be
// made or written.
bool BeginTransmissionFile(const BuildSession& session, std::span<const uint8_t> bytes, plat::PendingFile& file,
                           std::string* why = nullptr);
// The same with the file's bytes in pieces written one after the other.
bool BeginTransmissionFile(const BuildSession& session, std::span<const std::span<const uint8_t>> pieces,
                           plat::PendingFile& file, std::string* why = nullptr);
// The transmission file of a kind (".YP5"/".YP6", or the first generation's ".YP3") written whole
// as WriteKindFile writes it in mode 1, unless the session holds it for its caller
// (holdTransmission): then its bytes are kept in the session and no file is touched. Fails with the
// file's path and the system's reason.
plat::Result<bool> WriteTransmissionFile(const BuildSession& session, int16_t kind, std::span<const uint8_t> bytes);
// The same taking the bytes: a held file keeps them without a copy.
plat::Result<bool> WriteTransmissionFile(const BuildSession& session, int16_t kind, plat::Bytes&& bytes);
// Whether the name of a transmission file that could not be written holds something the build
// does not replace (a read-only file, a folder, a pipe, a device, or a link to one): that stays as
// it is, rather than be removed by the failed build.
bool TransmissionNameRefused(const std::string& path);
// The bytes of the transmission file of a kind as the build left them: held in the session, or
// read from the file.
std::optional<plat::Bytes> ReadTransmissionFile(const BuildSession& session, int16_t kind);
// 0 when removed, -1 otherwise (also when it did not exist).
int DeleteKindFile(const BuildSession& session, int16_t kind, const char* name = nullptr);
// 0 when the file exists, -1 otherwise.
int AccessKindFile(const BuildSession& session, int16_t kind, const char* name = nullptr);
// The status of a kind's file as this call first saw it (one status call per file and call);
// null for a kind without a path. It stays the session's until the file is written, removed or
// renamed through this layer, or the session forgets its statuses.
const FileState* KindFileStatus(const BuildSession& session, int16_t kind, const char* name = nullptr);
// Modification time in seconds since 1970; nothing when the file does not exist.
std::optional<int64_t> GetKindFileTime(const BuildSession& session, int16_t kind,
                                       const char* name = nullptr);
// The line that follows a message naming a screen, texture or bitmap whose file is missing, cannot
// be read or is damaged: "  <the file's path>: <why>", why being the system's reason for a file
// that is missing or refused, else damaged (a file that reads but cannot be used); no line for a
// file that reads when damaged is empty. A texture or bitmap that the project's list does not
// hold has no file: the line says so.
void LogKindFileWhy(BuildSession& session, int16_t kind, const char* name, std::string_view damaged = {});
// Renames the file of one kind to the path of another (for backups); 0 or -1.
int RenameKindFile(const BuildSession& session, int16_t fromKind, int16_t toKind,
                   const char* name);

}  // namespace kiltrum
