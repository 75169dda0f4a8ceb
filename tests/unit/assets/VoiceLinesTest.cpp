#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "app/VoiceLines.hpp"
#include "platform/audio/SoundLength.hpp"
#include "unit/assets/Pack.hpp"

namespace lumi::test {
namespace {

// The game's list of spoken lines is the pack's: a line missing from it would be cut and
// stacked again, a sound wrongly in it would wait for the voice.
TEST(VoiceLines, AreThePacksSpokenLinesAndEachHasItsLengthInItsFile) {
    std::ifstream in(packManifest());
    ASSERT_TRUE(in) << "no manifest at '" << packManifest().string() << "'";
    std::stringstream text;
    text << in.rdbuf();
    const auto manifest = nlohmann::json::parse(text.str(), nullptr, true, true);
    std::set<std::string> spoken;
    for (const auto& e : manifest.at("entries"))
        if (e.value("family", "") == "voice") spoken.insert(e.at("name").get<std::string>());
    EXPECT_EQ(spoken, voiceLines());

    for (const std::string& line : spoken) {
        const std::optional<double> length = soundLengthOfFile((packDir() / line).string());
        ASSERT_TRUE(length) << line;
        EXPECT_GT(*length, 0.3) << line;
        EXPECT_LT(*length, 8.0) << line;
    }
}

}  // namespace
}  // namespace lumi::test
