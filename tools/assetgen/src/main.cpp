// assetgen: generates the asset pack from the manifest.
//   assetgen --manifest manifest.json --out DIR [--jobs N] [--only SUBSTRING]
//   assetgen --manifest manifest.json --out DIR --contact-sheet FILE
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <mutex>
#include <thread>

#include "Gen.hpp"

namespace fs = std::filesystem;
using namespace assetgen;

namespace {

// Expands the "%d" fields of a pattern with the manifest's ranges, one range per field.
void expand(const Json& e, const Json& fitted, std::vector<Job>& out) {
    // Each name pattern becomes one job per combination of its range values. A missing or mistyped
    // required key throws out of here, and main turns that into exit code 1 before a file is
    // generated.
    const std::string pattern = e.at("name").get<std::string>();
    std::vector<std::pair<int, int>> ranges;
    if (e.contains("ranges"))
        for (const auto& r : e["ranges"])
            ranges.emplace_back(r.at(0).get<int>(), r.at(1).get<int>());
    std::vector<int> idx(ranges.size());
    for (size_t i = 0; i < ranges.size(); ++i)
        idx[i] = ranges[i].first;
    while (true) {
        Job j;
        j.family = e.at("family").get<std::string>();
        j.params = e.value("params", Json::object());
        // The "fitted" list holds family names, so the flag is the same for all jobs of one entry.
        j.fit = std::find(fitted.begin(), fitted.end(), j.family) != fitted.end();
        // "sizes" by the first field, where it names one, before the family's one "size".
        const std::string first = idx.empty() ? std::string() : std::to_string(idx[0]);
        // With both keys present, "size" serves the first-field values that "sizes" leaves out.
        // With "sizes" alone, a value it lacks makes at() throw, so the gap stops the run instead
        // of passing unnoticed.
        if (e.contains("sizes") && !idx.empty() &&
            (!e.contains("size") || e["sizes"].contains(first))) {
            const auto& sz = e["sizes"].at(first);
            j.width = sz.at(0).get<int>();
            j.height = sz.at(1).get<int>();
        } else if (e.contains("size")) {
            j.width = e["size"].at(0).get<int>();
            j.height = e["size"].at(1).get<int>();
        }
        j.idx = idx;
        std::string name;
        // A pattern with fewer fields than ranges takes the last ones: the leading ranges only
        // tell the drawing which family member it is (panel 2's items, ...).
        size_t fields = 0;
        for (size_t p = pattern.find("%d"); p != std::string::npos; p = pattern.find("%d", p + 2))
            ++fields;
        // Ranges [2,2] and [1,3] with the pattern "item_%d.png" give two indices but one field, so
        // filling starts at index 1. The names are item_1.png to item_3.png, while j.idx still
        // carries the leading 2.
        size_t field = idx.size() > fields ? idx.size() - fields : 0;
        for (size_t p = 0; p < pattern.size(); ++p) {
            // Once the indices run out, a further "%d" is copied into the name as plain text.
            if (pattern.compare(p, 2, "%d") == 0 && field < idx.size()) {
                name += std::to_string(idx[field++]);
                ++p;
            } else {
                name += pattern[p];
            }
        }
        j.name = name;
        out.push_back(std::move(j));
        // Counts like an odometer, last range fastest. Ranges [1,2] and [0,1] give (1,0), (1,1),
        // (2,0), (2,1). An index that passes its upper bound, which is inclusive, resets and
        // carries to the left; a carry out of the first one ends the expansion.
        size_t k = ranges.size();
        while (k > 0) {
            --k;
            if (++idx[k] <= ranges[k].second) break;
            idx[k] = ranges[k].first;
            if (k == 0) return;
        }
        // Without ranges the carry loop never runs, so this return is what ends the outer loop
        // after a single job.
        if (ranges.empty()) return;
    }
}

// The length test must come first: the subtraction is unsigned and would wrap for a string shorter
// than the suffix.
bool endsWith(const std::string& s, const std::string& suffix) {
    return s.size() >= suffix.size() &&
           s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// The file extension picks the generator, and the family matters only for telling the two kinds of
// plist apart. Several workers run this at once, each with its own err string.
bool generate(const Job& j, const fs::path& out, const fs::path& tmp, std::string& err) {
    const std::string path = (out / j.name).string();
    if (endsWith(j.name, ".png")) {
        // The size is checked here and not during expansion because sounds and plists may come
        // from entries that give none.
        if (j.width <= 0 || j.height <= 0) {
            err = "no size";
            return false;
        }
        return renderPicture(j, path, err);
    }
    if (endsWith(j.name, ".mp3") || endsWith(j.name, ".wav"))
        return makeSound(j, path, tmp.string(), err);
    if (endsWith(j.name, ".plist"))
        return j.family == "seed" ? writeSeed(j, path, err) : writeParticle(j, path, err);
    err = "unknown file kind";
    return false;
}

// Reads the pictures back from dir and draws nothing anew, so they must have been written before.
// The result is used as the process exit code.
int contactSheet(const std::vector<Job>& jobs, const fs::path& dir, const std::string& file,
                 const std::string& only) {
    constexpr int cellW = 124, cellH = 138, thumb = 104, cols = 24;
    std::vector<const Job*> pics;
    for (const auto& j : jobs)
        if (endsWith(j.name, ".png") && j.name.find(only) != std::string::npos) pics.push_back(&j);
    // Rounds up to whole rows: 24 pictures give 47 / 24 = 1 row, 25 give 48 / 24 = 2. The extra 40
    // pixels of height below hold the title.
    const int rows = int((pics.size() + cols - 1) / cols);
    cairo_surface_t* sheet =
        cairo_image_surface_create(CAIRO_FORMAT_RGB24, cols * cellW, rows * cellH + 40);
    cairo_t* cr = cairo_create(sheet);
    cairo_set_source_rgb(cr, 0.93, 0.93, 0.95);
    cairo_paint(cr);
    text(cr, "Lumivelle asset pack: " + std::to_string(pics.size()) + " pictures",
         cols * cellW / 2.0, 20, 22, pal::pink);
    for (size_t i = 0; i < pics.size(); ++i) {
        // Picture 25 lands in column 1 of row 1, at x = 124 and y = 40 + 138 = 178.
        const double x = double(i % cols) * cellW, y = 40 + double(i / cols) * cellH;
        // A checkerboard behind each picture makes transparent areas visible.
        for (int cy = 0; cy < thumb; cy += 8)
            for (int cx = 0; cx < thumb; cx += 8) {
                const bool dark = ((cx + cy) / 8) % 2;
                cairo_set_source_rgb(cr, dark ? 0.82 : 0.97, dark ? 0.82 : 0.97,
                                     dark ? 0.85 : 0.97);
                cairo_rectangle(cr, x + 10 + cx, y + 4 + cy, 8, 8);
                cairo_fill(cr);
            }
        // On failure cairo returns a surface in an error state, not null, so the status is tested
        // and the surface can be destroyed either way. An unreadable picture leaves its
        // checkerboard and label in the sheet.
        cairo_surface_t* img = cairo_image_surface_create_from_png((dir / pics[i]->name).c_str());
        if (cairo_surface_status(img) == CAIRO_STATUS_SUCCESS) {
            const int w = cairo_image_surface_get_width(img),
                      h = cairo_image_surface_get_height(img);
            // The smaller ratio keeps the whole picture inside the thumbnail. A 208x104 picture
            // gets 0.5, becomes 104x52 and is moved down 26 to centre it; one smaller than 104 on
            // both sides is enlarged.
            const double s = std::min(double(thumb) / w, double(thumb) / h);
            cairo_save(cr);
            cairo_translate(cr, x + 10 + (thumb - w * s) / 2, y + 4 + (thumb - h * s) / 2);
            cairo_scale(cr, s, s);
            cairo_set_source_surface(cr, img, 0, 0);
            // The filter belongs to the current source pattern, so it has to be set after the
            // source surface.
            cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
            cairo_paint(cr);
            cairo_restore(cr);
        }
        cairo_surface_destroy(img);
        cairo_select_font_face(cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
        cairo_set_font_size(cr, 9);
        cairo_set_source_rgb(cr, 0.2, 0.12, 0.22);
        // Drops ".png", which the selection above guarantees. Longer labels keep 10 characters
        // from each end around "..", 22 in all.
        std::string label = pics[i]->name.substr(0, pics[i]->name.size() - 4);
        if (label.size() > 22) label = label.substr(0, 10) + ".." + label.substr(label.size() - 10);
        cairo_move_to(cr, x + 4, y + thumb + 20);
        cairo_show_text(cr, label.c_str());
    }
    cairo_destroy(cr);
    const auto st = cairo_surface_write_to_png(sheet, file.c_str());
    cairo_surface_destroy(sheet);
    if (st != CAIRO_STATUS_SUCCESS) {
        std::cerr << "assetgen: cannot write contact sheet " << file << "\n";
        return 1;
    }
    std::cout << "assetgen: contact sheet of " << pics.size() << " pictures in " << file << "\n";
    return 0;
}

void usage() {
    std::cerr << "usage: assetgen --manifest FILE --out DIR [--jobs N] [--only TEXT] "
                 "[--contact-sheet FILE]\n";
}

}  // namespace

// Exit codes are 2 for a bad command line, 1 for a manifest, generation or sheet failure, and 0
// for success.
int main(int argc, char** argv) {
    std::string manifestPath, outDir, sheet, only;
    // hardware_concurrency() may return 0 when the count is unknown, and at least one worker is
    // needed.
    unsigned jobsN = std::max(1u, std::thread::hardware_concurrency());
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // Consumes the option's value by advancing i. An option at the very end yields an empty
        // string, so a trailing "--out" ends in the usage message.
        auto next = [&]() -> std::string { return i + 1 < argc ? argv[++i] : std::string(); };
        if (a == "--manifest")
            manifestPath = next();
        else if (a == "--out")
            outDir = next();
        else if (a == "--contact-sheet")
            sheet = next();
        else if (a == "--only")
            only = next();
        else if (a == "--jobs")
            jobsN = std::max(1, std::atoi(next().c_str()));
        else {
            usage();
            return 2;
        }
    }
    if (manifestPath.empty() || outDir.empty()) {
        usage();
        return 2;
    }
    Json manifest;
    try {
        std::ifstream in(manifestPath);
        if (!in) throw std::runtime_error("cannot open");
        // The last argument lets the manifest contain comments; the one before it makes syntax
        // errors throw.
        manifest = Json::parse(in, nullptr, true, true);
    } catch (const std::exception& e) {
        std::cerr << "assetgen: manifest " << manifestPath << ": " << e.what() << "\n";
        return 1;
    }
    // The list is complete before the workers start and does not change afterwards, so they read
    // it without a lock.
    std::vector<Job> jobs;
    try {
        const Json fitted = manifest.value("fitted", Json::array());
        for (const auto& e : manifest.at("entries"))
            expand(e, fitted, jobs);
    } catch (const std::exception& e) {
        std::cerr << "assetgen: bad manifest entry: " << e.what() << "\n";
        return 1;
    }
    const fs::path out(outDir);
    std::error_code ec;
    fs::create_directories(out, ec);
    // When every file of the manifest exists, the sheet is made from them directly. One missing
    // file, even one that --only would skip, leads to a normal generation run first.
    if (!sheet.empty()) {
        bool missing = false;
        for (const auto& j : jobs)
            missing = missing || !fs::exists(out / j.name);
        if (!missing) return contactSheet(jobs, out, sheet, only);
    }
    // The process id keeps the scratch directories of simultaneous runs into one output directory
    // apart.
    const fs::path tmp = out / (".tmp-" + std::to_string(getpid()));
    fs::create_directories(tmp, ec);

    const auto start = std::chrono::steady_clock::now();
    std::atomic<size_t> nextJob{0};
    std::atomic<int> failures{0};
    std::mutex logMutex;
    auto worker = [&]() {
        // The atomic increment hands each index to one worker only, and a worker stops when its
        // index is past the end.
        for (size_t k; (k = nextJob++) < jobs.size();) {
            const Job& j = jobs[k];
            if (!only.empty() && j.name.find(only) == std::string::npos) continue;
            std::string err;
            if (!generate(j, out, tmp, err)) {
                ++failures;
                // Keeps the messages of different workers from mixing within a line.
                std::lock_guard<std::mutex> lock(logMutex);
                std::cerr << "assetgen: " << j.name << ": " << err << "\n";
            }
        }
    };
    std::vector<std::thread> pool;
    for (unsigned t = 0; t < jobsN; ++t)
        pool.emplace_back(worker);
    for (auto& t : pool)
        t.join();
    // Must follow the joins, since workers may still be using the scratch directory until then.
    fs::remove_all(tmp, ec);
    const double secs =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("assetgen: %zu files in %.1f s with %u threads, %d failed\n", jobs.size(), secs,
                jobsN, failures.load());
    // A failed job also means no contact sheet.
    if (failures) return 1;
    return sheet.empty() ? 0 : contactSheet(jobs, out, sheet, only);
}
