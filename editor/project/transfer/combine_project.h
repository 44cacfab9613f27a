#pragma once
// Packing the project into its transmission file so that it can be uploaded and edited again:
// the project's files are collected into the temporary folder, packed into one LZH archive, and
// the archive is appended to the transmission file behind zero padding and a record that says
// where it lies ("QXSYSID" behind ".YP5"/".YP6" files, "DEVADA001" behind ".YP3" files). The
// header's length of the last section grows by what was appended.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class CombinePieces;
class DownloadBuild;
class Project;
struct CombineScan;

// The section length and its complement in a transmission file's header grow by `appended`:
// at 96/104 in the flag's byte order for ".YP5"/".YP6", at 90/96 big-endian for ".YP3". 1, or 0.
// The file is made anew whole and renamed over the old one, never written in place.
int ChangeYp5SectionLength(std::string_view path, uint32_t appended, bool littleEndian);
int ChangeYp3SectionLength(std::string_view path, uint32_t appended);

// Append archive, padding and record to the transmission file and change its header: 1, or 0
// after E015. The whole file is made in memory and put in place of the old one by one rename, so
// no file of the name ever holds a part of it.
int AppendSysIdRecord(std::string_view transmission, std::string_view archive, bool littleEndian);
int AppendDeVadaRecord(std::string_view transmission, std::string_view archive);

// What the combine needs besides the project.
struct CombineSettings {
  std::string programFolder;     // with its trailing "/": holds SYSTEM/, LIB/ and QX_TMP/
  std::string transmissionFile;  // the file the build has just written
  bool firstGeneration = false;  // panel codes 200-399
  bool littleEndian = false;     // the order the build wrote the transmission file in
  // The bytes of a file to pack that the build which has just ended read and still holds
  // (TakeBuildInput): false when it holds none, and the file is read.
  std::function<bool(const std::string& path, std::vector<uint8_t>& bytes)> builtInput = {};
  // Hands the bytes of the transmission file that the build held rather than put in place
  // (TakeTransmissionFile) to use, valid during that call only: false when it holds none, and the
  // file of the name is read.
  std::function<bool(const std::function<void(std::span<const uint8_t>)>& use)> builtTransmission = {};
  // The file system's clock (nanoseconds since 1970) before any status of the files to pack was
  // taken, the build's included; 0: when the combine starts.
  int64_t racyFrom = 0;
};


// The whole combine: 1 when the archive is appended (and the memory report's data size changed),
// 0 after the failure was shown.
int CombineProjectFile(const Project& project, const CombineSettings& settings);

// A combine that is made again only when what it packs changed. The output folder's
// "<project>.CMB" records what the last combine packed (a digest of the list files, of every
// file it copied and of their states) and the states it left the transmission file and the
// memory report in. A build that finds the same project to pack and both files as the record
// names keeps them (the build library, told of the combine, keeps its own files too); any
// difference packs anew behind a file built anew.
class ProjectCombine {
 public:
  // What AfterBuildPiece answers while the combine goes on.
  static constexpr int kUnderWay = -1;

  ProjectCombine(const Project& project, CombineSettings settings, bool pack);
  ~ProjectCombine();
  // Before the transmission file is built: a file that holds a packed project this build would
  // not keep (nothing to pack now, or other files to pack) is removed, so the build makes it anew.
  void BeforeBuild();
  // After a successful build: packs the project behind the file unless the file still holds the
  // very pack that would be made; then keepOutputs tells the build library of the new states. 1,
  // or 0 after the failure was shown.
  int AfterBuild(const std::function<bool()>& keepOutputs);
  // AfterBuild in pieces: the check and the plan, the collection of the files, the members
  // packed a few at a time, the archive appended. Each call does pieces while inTime answers
  // true (unset: to the end), one at least, and answers kUnderWay while work is left, else
  // AfterBuild's result.
  int AfterBuildPiece(const std::function<bool()>& keepOutputs, const std::function<bool()>& inTime);

 private:
  // The digest of what a combine would pack now, or nothing when it cannot be told. With a scan,
  // what it found is kept there for the combine that follows at once.
  std::optional<std::string> Plan(CombineScan* scan = nullptr) const;
  // Whether the record names this plan and the files as they are.
  bool StampHolds(const std::string& plan) const;

  const Project& project_;
  CombineSettings settings_;
  bool pack_ = false;
  bool kept_ = false;
  std::optional<std::string> plan_;  // as BeforeBuild found it
  std::string stampFile_, memoryReport_;
  // The combine under way between the pieces of AfterBuildPiece.
  std::unique_ptr<CombineScan> scan_;
  std::optional<std::string> combinePlan_;
  std::unique_ptr<CombinePieces> pieces_;
};

// Makes a build pack the project behind the transmission file it builds, as the download dialog
// does when the project goes with the file (the project's "AddProj"): the generation and byte
// order follow the project's panel code. Without `pack` the build packs nothing. The download
// dialog and the command-line build both go this way, so their files are the same.
void CombineProjectAfterBuild(DownloadBuild& build, const Project& project, const std::string& programFolder,
                              bool pack);
