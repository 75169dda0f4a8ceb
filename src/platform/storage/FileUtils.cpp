#include "platform/storage/FileUtils.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "platform/core/Log.hpp"
#include "platform/trace/Trace.hpp"

namespace fs = std::filesystem;

namespace lumi {

namespace {

std::string withSlash(std::string dir) {
    if (!dir.empty() && dir.back() != '/') dir += '/';
    return dir;
}

bool isRegularFile(const std::string& path) {
    std::error_code ec;
    return !path.empty() && fs::is_regular_file(path, ec);
}

std::string defaultWritableDir() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        return std::string(xdg) + "/lumivelle/";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::string(home) + "/.local/share/lumivelle/";
    return "lumivelle-data/";
}

std::atomic<uint64_t> tempCounter{0};

// Held absolute: callers build paths from the writable directory and hand them back, and a
// relative directory would then be prefixed twice.
std::string absoluteDir(const std::string& dir) {
    std::error_code ec;
    fs::path p = fs::absolute(dir, ec);
    return withSlash(ec ? dir : p.lexically_normal().string());
}

}  // namespace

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
}

void FileUtils::setWritablePath(const std::string& dir) {
    writableDir_ = absoluteDir(dir);
    std::error_code ec;
    fs::create_directories(writableDir_, ec);
}

std::string FileUtils::fullPathForFilename(const std::string& name) const {
    if (name.empty()) return {};
    if (name.front() == '/') return isRegularFile(name) ? name : std::string();
    if (!assetDir_.empty() && isRegularFile(assetDir_ + name)) return assetDir_ + name;
    if (isRegularFile(writableDir_ + name)) return writableDir_ + name;
    return {};
}

bool FileUtils::isFileExist(const std::string& name) const {
    return !fullPathForFilename(name).empty();
}

std::string FileUtils::displayName(const std::string& path) const {
    if (path.starts_with(writableDir_)) return path.substr(writableDir_.size());
    return path;
}

std::string FileUtils::writablePathFor(const std::string& name) const {
    if (!name.empty() && name.front() == '/') return name;
    return writableDir_ + name;
}

std::optional<std::vector<uint8_t>> FileUtils::getDataFromFile(const std::string& name) const {
    std::string path = fullPathForFilename(name);
    if (path.empty()) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

std::optional<std::string> FileUtils::getStringFromFile(const std::string& name) const {
    auto data = getDataFromFile(name);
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
    std::string temp = finalPath + ".tmp" + std::to_string(getpid()) + "-" +
                       std::to_string(tempCounter.fetch_add(1));
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        staged.error = std::strerror(errno);
        return staged;
    }
    const auto* bytes = static_cast<const uint8_t*>(data);
    size_t done = 0;
    bool ok = true;
    while (done < size) {
        ssize_t n = ::write(fd, bytes + done, size - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            ok = false;
            break;
        }
        done += static_cast<size_t>(n);
    }
    if (ok && ::fsync(fd) != 0) ok = false;
    if (!ok) staged.error = std::strerror(errno);
    if (::close(fd) != 0 && ok) {
        ok = false;
        staged.error = std::strerror(errno);
    }
    if (!ok) {
        ::unlink(temp.c_str());
        return staged;
    }
    staged.temp = std::move(temp);
    return staged;
}

void FileUtils::discardWrite(StagedWrite& staged) {
    if (!staged.temp.empty()) ::unlink(staged.temp.c_str());
    staged.temp.clear();
}

bool FileUtils::commitWrite(StagedWrite& staged, bool traced) {
    const std::string& finalPath = staged.finalPath;
    if (writeFaultMatches(finalPath)) {
        discardWrite(staged);
        log("file", "write refused by fault: " + displayName(finalPath));
        return false;
    }
    if (staged.temp.empty()) {
        log("file", "cannot write " + displayName(finalPath) + ": " + staged.error);
        return false;
    }
    if (::rename(staged.temp.c_str(), finalPath.c_str()) != 0) {
        std::string error = std::strerror(errno);
        discardWrite(staged);
        log("file", "cannot write " + displayName(finalPath) + ": " + error);
        return false;
    }
    staged.temp.clear();
    // Make the rename itself durable.
    int dir = ::open(fs::path(finalPath).parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    if (traced && finalPath.starts_with(writableDir_))
        Trace::instance().file("write", displayName(finalPath));
    return true;
}

bool FileUtils::writeDataToFile(const std::string& path, const void* data, size_t size,
                                bool traced) {
    std::string finalPath = writablePathFor(path);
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
    if (!fs::remove(full, ec)) return false;
    if (full.starts_with(writableDir_)) Trace::instance().file("delete", displayName(full));
    return true;
}

bool FileUtils::renameFile(const std::string& from, const std::string& to) {
    std::error_code ec;
    fs::rename(writablePathFor(from), writablePathFor(to), ec);
    return !ec;
}

}  // namespace lumi
