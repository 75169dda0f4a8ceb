// The pictures of the generated pack are whole: a picture of an object (a girl, a hand, a
// button, a shoe) has transparent outer rows and columns, so nothing in it is cut at its canvas.
// Only the edges the manifest's "bleed" table names for a family may be drawn on: backgrounds
// and panels fill their canvas, a forearm runs off the bottom, ...
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "platform/render/Png.hpp"
#include "unit/assets/Pack.hpp"

namespace fs = std::filesystem;

namespace lumi {
namespace {

// Every file name of a manifest entry: each "%d" takes the values of its range. A pattern with
// fewer fields than ranges takes the last ranges, as the generator does.
std::vector<std::string> namesOf(const nlohmann::json& entry) {
    const std::string pattern = entry.at("name");
    std::vector<std::pair<int, int>> ranges;
    for (const auto& r : entry.value("ranges", nlohmann::json::array()))
        ranges.emplace_back(r.at(0), r.at(1));
    size_t fields = 0;
    for (size_t p = pattern.find("%d"); p != std::string::npos; p = pattern.find("%d", p + 2))
        ++fields;
    std::vector<std::string> names;
    std::vector<int> v;
    for (const auto& r : ranges)
        v.push_back(r.first);
    while (true) {
        std::string name;
        size_t field = v.size() > fields ? v.size() - fields : 0;
        for (size_t i = 0; i < pattern.size(); ++i) {
            if (pattern.compare(i, 2, "%d") == 0 && field < v.size()) {
                name += std::to_string(v[field++]);
                ++i;
            } else {
                name += pattern[i];
            }
        }
        names.push_back(name);
        size_t k = ranges.size();
        while (k > 0) {
            --k;
            if (++v[k] <= ranges[k].second) break;
            v[k] = ranges[k].first;
            if (k == 0) return names;
        }
        if (ranges.empty()) return names;
    }
}

// The edges (of "top", "bottom", "left", "right") on which some pixel is not transparent.
std::string drawnEdges(const Image& image) {
    auto alpha = [&](int x, int y) { return image.rgba[(size_t(y) * image.width + x) * 4 + 3]; };
    bool top = false, bottom = false, left = false, right = false;
    for (int x = 0; x < image.width; ++x) {
        top |= alpha(x, 0) != 0;
        bottom |= alpha(x, image.height - 1) != 0;
    }
    for (int y = 0; y < image.height; ++y) {
        left |= alpha(0, y) != 0;
        right |= alpha(image.width - 1, y) != 0;
    }
    std::string edges;
    for (auto [drawn, name] :
         {std::pair{top, "top"}, {bottom, "bottom"}, {left, "left"}, {right, "right"}})
        if (drawn) edges += std::string(edges.empty() ? "" : " ") + name;
    return edges;
}

TEST(PictureEdges, PicturesOfWholeObjectsAreNotCutAtTheirCanvas) {
    const fs::path pack = test::packDir(), manifestPath = test::packManifest();
    ASSERT_TRUE(fs::is_directory(pack)) << "no generated asset pack at " << pack;
    std::ifstream in(manifestPath);
    ASSERT_TRUE(in) << "no manifest at " << manifestPath;
    std::stringstream text;
    text << in.rdbuf();
    const auto manifest = nlohmann::json::parse(text.str(), nullptr, true, true);
    const auto bleed = manifest.value("bleed", nlohmann::json::object());
    int checked = 0;
    for (const auto& entry : manifest.at("entries")) {
        const std::string family = entry.at("family");
        const std::string allowed = bleed.value(family, std::string());
        if (allowed == "all") continue;
        for (const std::string& name : namesOf(entry)) {
            if (fs::path(name).extension() != ".png") continue;
            Image image;
            std::string reason;
            ASSERT_TRUE(decodePngFile((pack / name).string(), false, image, reason))
                << name << ": " << reason;
            ++checked;
            std::string cut;
            std::istringstream edges(drawnEdges(image));
            for (std::string edge; edges >> edge;)
                if (allowed.find(edge) == std::string::npos) cut += " " + edge;
            EXPECT_TRUE(cut.empty()) << name << " (" << family << ") is cut at its" << cut;
        }
    }
    EXPECT_GT(checked, 0);
}

}  // namespace
}  // namespace lumi
