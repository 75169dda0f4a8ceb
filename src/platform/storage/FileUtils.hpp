#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lumi {

class AssetSource;

// Where files live: the asset directory (read-only pack) and the writable directory (the app's own
// files, the key-value store). Every write to the writable directory is atomic (temporary name,
// fsync, rename) and traced when the complete file appears.
class FileUtils {
  public:
    static FileUtils& instance();

    // The asset pack as a directory (empty: none).
    void setAssetDirectory(const std::string& dir);
    // The asset pack from a source the host backs; getAssetDirectory() is then empty.
    void setAssetSource(std::shared_ptr<const AssetSource> source);
    const std::string& getAssetDirectory() const { return assetDir_; }
    void setWritablePath(const std::string& dir);
    // Ends with '/'.
    const std::string& getWritablePath() const { return writableDir_; }

    // An absolute path that exists as given, else the name's file in the asset pack, else in the
    // writable directory; empty when there is no such file (or the pack keeps it in no file).
    std::string fullPathForFilename(const std::string& name) const;
    // In the asset pack or the writable directory, or an absolute path that exists.
    bool isFileExist(const std::string& name) const;
    // The path relative to the writable directory when it lies there, else the name unchanged.
    std::string displayName(const std::string& path) const;

    // An absolute path's file, else the asset, else the writable directory's file.
    std::optional<std::vector<uint8_t>> getDataFromFile(const std::string& name) const;
    std::optional<std::string> getStringFromFile(const std::string& name) const;
    // The whole content of the regular file at `path`; nothing (never an exception) when it is
    // missing, not a regular file (a folder or a FIFO of the same name, or a link to one), larger
    // than `maxBytes` or cannot be read to its end. Never blocks on what is not a regular file.
    static std::optional<std::vector<uint8_t>> readFile(const std::string& path,
                                                        size_t maxBytes = SIZE_MAX);
    // The same, but a longer file gives its first `maxBytes`.
    static std::optional<std::vector<uint8_t>> readFileStart(const std::string& path,
                                                             size_t maxBytes);
    // A descriptor for reading the regular file at `path` (links followed), or -1: the file is
    // opened without waiting for a writer and checked before anything is read from it.
    static int openRegularFile(const std::string& path);

    // Removes what writes cut short by a killed process left in the writable directory. Returns
    // how many went.
    size_t removeStaleTemporaries();
    // The rule for one temporary "NAME.tmpPID-N": a writer holds a lock on its temporary from
    // creating it to renaming or removing it, so a temporary nobody holds locked is a write that
    // ended without finishing, whatever process now has that id. Removes such a file (never a
    // link or anything but a regular file) and returns whether it went.
    static bool removeIfStaleTemporary(const std::string& path);
    static bool isTemporaryName(std::string_view fileName);

    // Writes `path` (absolute, or relative to the writable directory) atomically. Returns false,
    // with a log line, when the write fails or a write fault matches the file's name.
    bool writeDataToFile(const std::string& path, const void* data, size_t size,
                         bool traced = true);
    bool writeStringToFile(const std::string& path, std::string_view text, bool traced = true);

    // The same write in two steps, so the slow part runs off the loop thread: stageWrite (any
    // thread) writes and syncs a temporary file beside `finalPath` (an absolute path);
    // commitWrite (the loop thread) honours write faults, renames it into place, syncs the folder,
    // logs a failure and traces the write. A staged write that is not committed must be
    // discarded: it holds its temporary open and locked until then.
    struct StagedWrite {
        std::string finalPath;
        std::string temp;  // empty when staging failed
        std::string error;
        int lock = -1;  // the temporary, locked while it exists
    };
    static StagedWrite stageWrite(const std::string& finalPath, const void* data, size_t size);
    // `syncFolder` false leaves the folder's sync to the caller (syncFolderOf), so that a group
    // of renames in one folder costs one.
    bool commitWrite(StagedWrite& staged, bool traced = true, bool syncFolder = true);
    static void syncFolderOf(const std::string& path);
    static void discardWrite(StagedWrite& staged);
    // Removes a file; traced as a delete when it lay in the writable directory.
    bool removeFile(const std::string& path);
    bool renameFile(const std::string& from, const std::string& to);

    // Writes of writable files whose final name matches the glob fail from now on (tests).
    void addWriteFault(const std::string& glob);
    void clearWriteFaults();
    bool writeFaultMatches(const std::string& path) const;

    // A path for the writable directory's file `name` (absolute names pass through).
    std::string writablePathFor(const std::string& name) const;

  private:
    FileUtils();

    std::string assetDir_;
    std::shared_ptr<const AssetSource> assets_;
    std::string writableDir_;
    std::vector<std::string> writeFaults_;
};

// Shell-style wildcard match of '*' and '?'.
bool globMatch(std::string_view pattern, std::string_view text);

}  // namespace lumi
