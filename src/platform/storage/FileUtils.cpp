/*
 * Finds, reads and atomically replaces files across an asset pack and a writable directory.
 * Lookups by relative name try the pack first and then the writable directory, while reads go
 * through a descriptor already checked to be a regular file. A write is staged under a temporary
 * name, locked and synced, then renamed over the final name, so readers see the old content or the
 * new. The lock held from staging to commit or discard is what tells the stale-file sweep that a
 * temporary is still in use.
 */
#include "platform/storage/FileUtils.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "platform/core/Log.hpp"
#include "platform/storage/AssetSource.hpp"
#include "platform/trace/Trace.hpp"

namespace fs = std::filesystem;

namespace lumi {

namespace {

// An empty string stays empty; adding the slash would turn it into the root directory.
std::string withSlash(std::string dir) {
    if (!dir.empty() && dir.back() != '/') dir += '/';
    return dir;
}

bool isRegularFile(const std::string& path) {
    std::error_code ec;
    return !path.empty() && fs::is_regular_file(path, ec);
}

std::string defaultWritableDir() {
    // A variable that is set but empty counts as unset, otherwise the path would start at the
    // root.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        return std::string(xdg) + "/lumivelle/";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::string(home) + "/.local/share/lumivelle/";
    return "lumivelle-data/";
}

// Numbers temporaries within this process. It is atomic because stageWrite may run on several
// threads at once, and two writes of one file must not share a temporary name.
std::atomic<uint64_t> tempCounter{0};

// Held absolute: callers build paths from the writable directory and hand them back, and a
// relative directory would then be prefixed twice.
std::string absoluteDir(const std::string& dir) {
    std::error_code ec;
    fs::path p = fs::absolute(dir, ec);
    return withSlash(ec ? dir : p.lexically_normal().string());
}

}  // namespace

// On a mismatch, returns to the latest star and lets it swallow one more character. With "*.db"
// and "a.b.db", the first dot matches but 'd' fails against 'b', so mark moves on until the second
// dot starts the match that reaches the end.
bool globMatch(std::string_view pattern, std::string_view text) {
    size_t p = 0, t = 0, star = std::string_view::npos, mark = 0;
    while (t < text.size()) {
        if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == text[t])) {
            ++p;
            ++t;
        } else if (p < pattern.size() && pattern[p] == '*') {
            star = p++;
            mark = t;
        } else if (star != std::string_view::npos) {
            p = star + 1;
            t = ++mark;
        } else {
            return false;
        }
    }
    // Stars left over when the text ends match nothing, so "save*" accepts "save".
    while (p < pattern.size() && pattern[p] == '*')
        ++p;
    return p == pattern.size();
}

FileUtils& FileUtils::instance() {
    static FileUtils utils;
    return utils;
}

FileUtils::FileUtils() : writableDir_(defaultWritableDir()) {}

void FileUtils::setAssetDirectory(const std::string& dir) {
    assetDir_ = dir.empty() ? std::string() : absoluteDir(dir);
    assets_ = assetDir_.empty() ? nullptr : std::make_shared<DirectoryAssetSource>(assetDir_);
}

void FileUtils::setAssetSource(std::shared_ptr<const AssetSource> source) {
    assetDir_.clear();
    assets_ = std::move(source);
}

void FileUtils::setWritablePath(const std::string& dir) {
    writableDir_ = absoluteDir(dir);
    std::error_code ec;
    // A failure here is not reported; it shows up later, when stageWrite cannot open its
    // temporary.
    fs::create_directories(writableDir_, ec);
}

std::string FileUtils::fullPathForFilename(const std::string& name) const {
    if (name.empty()) return {};
    // An absolute name is settled here and never appended to the asset or writable directory.
    if (name.front() == '/') return isRegularFile(name) ? name : std::string();
    if (assets_) {
        if (std::string path = assets_->pathFor(name); !path.empty()) return path;
    }
    if (isRegularFile(writableDir_ + name)) return writableDir_ + name;
    return {};
}

bool FileUtils::isFileExist(const std::string& name) const {
    if (!fullPathForFilename(name).empty()) return true;
    // A source may hold an asset without any file path, which fullPathForFilename reports as
    // empty, so the source itself is asked too.
    return !name.empty() && name.front() != '/' && assets_ && assets_->contains(name);
}

std::string FileUtils::displayName(const std::string& path) const {
    // The prefix ends with a slash, so "/data/app/" does not claim "/data/apple/x", and
    // "/data/app/save/a.db" becomes "save/a.db".
    if (path.starts_with(writableDir_)) return path.substr(writableDir_.size());
    return path;
}

std::string FileUtils::writablePathFor(const std::string& name) const {
    if (!name.empty() && name.front() == '/') return name;
    return writableDir_ + name;
}

std::optional<std::vector<uint8_t>> FileUtils::getDataFromFile(const std::string& name) const {
    // Reads through the source rather than a path, so assets kept outside the file system work.
    // Once the source contains the name its answer is final: a failed read does not fall back to
    // the writable directory.
    if (!name.empty() && name.front() != '/' && assets_ && assets_->contains(name))
        return assets_->read(name);
    std::string path = fullPathForFilename(name);
    if (path.empty()) return std::nullopt;
    return readFile(path);
}

int FileUtils::openRegularFile(const std::string& path) {
    // Without O_NONBLOCK, opening a FIFO waits for a writer that never comes.
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return -1;
    struct stat info {};
    // The check is on the open descriptor, not the path, so it still holds if the path is replaced
    // in the meantime.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return -1;
    }
    int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    return fd;
}

namespace {

// The regular file at `path`, or its first `maxBytes` when `cut` (else nothing when it is longer).
std::optional<std::vector<uint8_t>> readRegularFile(const std::string& path, size_t maxBytes,
                                                    bool cut) {
    int fd = FileUtils::openRegularFile(path);
    if (fd < 0) return std::nullopt;
    struct stat info {};
    // Refuses an oversized file before reading any of it. The size is only a first check, since
    // the file may still change while the loop below runs.
    if (::fstat(fd, &info) != 0 || (!cut && static_cast<uint64_t>(info.st_size) > maxBytes)) {
        ::close(fd);
        return std::nullopt;
    }
    std::vector<uint8_t> data;
    data.reserve(std::min(static_cast<size_t>(info.st_size), maxBytes));
    uint8_t buffer[1 << 16];
    for (;;) {
        // Cannot wrap around, because the check below keeps data within maxBytes. When cutting at
        // 100000 bytes, the reads ask for 65536, then 34464, then 0; the zero-length read returns
        // 0 and ends the loop.
        const size_t room = maxBytes - data.size();
        ssize_t n = ::read(fd, buffer, cut ? std::min(sizeof buffer, room) : sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        // A file that grew past the limit while it was read is refused as well.
        if (n < 0 || data.size() + static_cast<size_t>(n) > maxBytes) {
            ::close(fd);
            return std::nullopt;
        }
        if (n == 0) break;
        data.insert(data.end(), buffer, buffer + n);
    }
    ::close(fd);
    return data;
}

}  // namespace

std::optional<std::vector<uint8_t>> FileUtils::readFile(const std::string& path, size_t maxBytes) {
    return readRegularFile(path, maxBytes, false);
}

std::optional<std::vector<uint8_t>> FileUtils::readFileStart(const std::string& path,
                                                             size_t maxBytes) {
    return readRegularFile(path, maxBytes, true);
}

namespace {

// "NAME.tmpPID-N": the process id of the writer, or nothing when the name is not a temporary.
std::optional<pid_t> temporaryWriter(const std::string& fileName) {
    // Searches from the right, so a name that contains ".tmp" earlier still parses.
    // "save.db.tmp4321-7" leaves "4321-7", which gives process id 4321.
    size_t at = fileName.rfind(".tmp");
    if (at == std::string::npos || at == 0) return std::nullopt;
    std::string_view rest(fileName);
    rest.remove_prefix(at + 4);
    size_t dash = rest.find('-');
    if (dash == 0 || dash == std::string_view::npos || dash + 1 == rest.size()) return std::nullopt;
    auto digits = [](std::string_view t) {
        // At most nine digits, so the value fits a 32-bit process id and std::stol cannot throw
        // out of range.
        return !t.empty() && t.size() < 10 &&
               t.find_first_not_of("0123456789") == std::string_view::npos;
    };
    if (!digits(rest.substr(0, dash)) || !digits(rest.substr(dash + 1))) return std::nullopt;
    return static_cast<pid_t>(std::stol(std::string(rest.substr(0, dash))));
}

}  // namespace

bool FileUtils::isTemporaryName(std::string_view fileName) {
    return temporaryWriter(std::string(fileName)).has_value();
}

bool FileUtils::removeIfStaleTemporary(const std::string& path) {
    // The name is tested first, so a file that is not named like a temporary is never opened or
    // locked.
    if (!isTemporaryName(fs::path(path).filename().string())) return false;
    // Not followed: a link is nothing this process wrote. Not waited on: a FIFO is no temporary.
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat info {};
    // The unlink must come before the close that drops the lock. A writer waiting in stageWrite's
    // flock then wakes to a link count of 0 and picks another name, instead of losing its file
    // later.
    bool removed = false;
    // The writer's lock, held by a process that still writes (this one or another copy), keeps
    // the file; once this process holds it, no writer can take the file back. Where locks do
    // not work at all, nothing can tell, and the file stays.
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0)
        removed = ::unlink(path.c_str()) == 0;
    ::close(fd);
    return removed;
}

size_t FileUtils::removeStaleTemporaries() {
    size_t removed = 0;
    std::error_code ec;
    fs::recursive_directory_iterator it(writableDir_, ec), end;
    for (; !ec && it != end; it.increment(ec)) {
        // Kept apart from ec, so an entry whose type cannot be read is skipped, while a failure to
        // advance ends the sweep.
        std::error_code typeError;
        if (!it->is_regular_file(typeError) && !it->is_symlink(typeError)) continue;
        if (removeIfStaleTemporary(it->path().string())) {
            ++removed;
            log("file", "removed a write cut short: " + displayName(it->path().string()));
        }
    }
    return removed;
}

std::optional<std::string> FileUtils::getStringFromFile(const std::string& name) const {
    auto data = getDataFromFile(name);
    // Nothing means the read failed; an empty file gives an empty string.
    if (!data) return std::nullopt;
    return std::string(data->begin(), data->end());
}

void FileUtils::addWriteFault(const std::string& glob) {
    writeFaults_.push_back(glob);
}
void FileUtils::clearWriteFaults() {
    writeFaults_.clear();
}

bool FileUtils::writeFaultMatches(const std::string& path) const {
    // Only the last path component is compared, so a glob containing a slash matches nothing.
    std::string name = fs::path(path).filename().string();
    for (const auto& glob : writeFaults_)
        if (globMatch(glob, name)) return true;
    return false;
}

FileUtils::StagedWrite FileUtils::stageWrite(const std::string& finalPath, const void* data,
                                             size_t size) {
    StagedWrite staged;
    staged.finalPath = finalPath;
    std::error_code ec;
    fs::create_directories(fs::path(finalPath).parent_path(), ec);
    std::string temp;
    int fd = -1;
    // The lock marks the temporary as being written. A cleaner that opened the new file before
    // the lock was taken may remove it; then the writer starts again under another name.
    for (int attempt = 0; attempt < 8 && fd < 0; ++attempt) {
        // The temporary sits beside the final file because a rename is atomic only within one file
        // system.
        temp = finalPath + ".tmp" + std::to_string(getpid()) + "-" +
               std::to_string(tempCounter.fetch_add(1));
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd < 0) {
            staged.error = std::strerror(errno);
            return staged;
        }
        // A file system without locks (some network or FUSE mounts) still gets the write; its
        // temporaries are then never taken for stale ones.
        while (::flock(fd, LOCK_EX) != 0 && errno == EINTR) {
        }
        struct stat info {};
        // A link count of 0 means a cleaner unlinked the file between open and flock. Data written
        // to it would vanish on close, so the next attempt takes a new number.
        if (::fstat(fd, &info) != 0 || info.st_nlink == 0) {
            ::close(fd);
            fd = -1;
        }
    }
    if (fd < 0) {
        staged.error = "the temporary file was taken away";
        return staged;
    }
    const auto* bytes = static_cast<const uint8_t*>(data);
    size_t done = 0;
    bool ok = true;
    // write may accept fewer bytes than asked, so the loop continues from what was taken. A size
    // of 0 skips it and stages an empty file.
    while (done < size) {
        ssize_t n = ::write(fd, bytes + done, size - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            ok = false;
            break;
        }
        done += static_cast<size_t>(n);
    }
    // The content must reach the disk before the rename, or a crash could leave the final name on
    // an incomplete file.
    if (ok && ::fsync(fd) != 0) ok = false;
    if (!ok) {
        // The message is taken first, because unlink and close may overwrite errno.
        staged.error = std::strerror(errno);
        ::unlink(temp.c_str());
        ::close(fd);
        return staged;
    }
    // Ownership of the temporary and its descriptor passes to the caller here. The error paths
    // above leave temp empty, which is how commitWrite recognises a failed staging.
    staged.temp = std::move(temp);
    staged.lock = fd;
    return staged;
}

namespace {

void releaseLock(FileUtils::StagedWrite& staged) {
    // Closing the descriptor drops the flock with it; the -1 makes a second call harmless.
    if (staged.lock >= 0) ::close(staged.lock);
    staged.lock = -1;
}

}  // namespace

void FileUtils::discardWrite(StagedWrite& staged) {
    // Unlinks while the lock is still held. After a commit temp is empty, so a late discard
    // deletes nothing.
    if (!staged.temp.empty()) ::unlink(staged.temp.c_str());
    staged.temp.clear();
    releaseLock(staged);
}

void FileUtils::syncFolderOf(const std::string& path) {
    int dir = ::open(fs::path(path).parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // Best effort: a folder that cannot be opened or synced is not reported to the caller.
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
}

bool FileUtils::commitWrite(StagedWrite& staged, bool traced, bool syncFolder) {
    const std::string& finalPath = staged.finalPath;
    // Checked before the staging result, so a matching fault also covers callers that use
    // stageWrite directly. The discard leaves finalPath intact for the log line.
    if (writeFaultMatches(finalPath)) {
        discardWrite(staged);
        log("file", "write refused by fault: " + displayName(finalPath));
        return false;
    }
    if (staged.temp.empty()) {
        logWarning("file", "cannot write " + displayName(finalPath) + ": " + staged.error);
        return false;
    }
    if (::rename(staged.temp.c_str(), finalPath.c_str()) != 0) {
        // Saved before discardWrite, whose unlink and close may change errno.
        std::string error = std::strerror(errno);
        discardWrite(staged);
        logWarning("file", "cannot write " + displayName(finalPath) + ": " + error);
        return false;
    }
    // The temporary name is gone after the rename. The lock is released only now, since a cleaner
    // could have removed the temporary had it been free earlier.
    staged.temp.clear();
    releaseLock(staged);
    // Make the rename itself durable.
    if (syncFolder) syncFolderOf(finalPath);
    if (traced && finalPath.starts_with(writableDir_))
        Trace::instance().file("write", displayName(finalPath));
    return true;
}

bool FileUtils::writeDataToFile(const std::string& path, const void* data, size_t size,
                                bool traced) {
    std::string finalPath = writablePathFor(path);
    // Tested ahead of staging to spare the slow write and sync; commitWrite tests again.
    if (writeFaultMatches(finalPath)) {
        log("file", "write refused by fault: " + displayName(finalPath));
        return false;
    }
    StagedWrite staged = stageWrite(finalPath, data, size);
    return commitWrite(staged, traced);
}

bool FileUtils::writeStringToFile(const std::string& path, std::string_view text, bool traced) {
    return writeDataToFile(path, text.data(), text.size(), traced);
}

bool FileUtils::removeFile(const std::string& path) {
    std::string full = writablePathFor(path);
    std::error_code ec;
    // False covers both an error and a file that was not there, so a delete is traced only when
    // something was removed.
    if (!fs::remove(full, ec)) return false;
    if (full.starts_with(writableDir_)) Trace::instance().file("delete", displayName(full));
    return true;
}

bool FileUtils::renameFile(const std::string& from, const std::string& to) {
    std::error_code ec;
    // Relative names resolve to the writable directory on both sides, and an existing file at the
    // target is replaced.
    fs::rename(writablePathFor(from), writablePathFor(to), ec);
    return !ec;
}

}  // namespace lumi
