// Particle definitions and seed slot files, both XML property lists.
#include <fstream>
#include <sstream>

#include "Gen.hpp"

namespace assetgen {

namespace {
// Writes XML property lists: a constant header, then either an empty dictionary for a seed or a
// particle dictionary built from defaults and the job's overrides. Both writers assemble the whole
// text in memory and hand it to one shared helper, which does the file access and reports failure
// through the error string. A particle job's keys are checked before the file is opened, so a
// rejected job leaves an existing file as it was.
constexpr const char* kHeader =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
    "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n";

bool writeText(const std::string& path, const std::string& text, std::string& error) {
    std::ofstream f(path, std::ios::binary);
    f << text;
    // A failed open is caught here too, because inserting into a stream that did not open leaves
    // its fail state set.
    if (!f) error = "cannot write " + path;
    return bool(f);
}
}  // namespace

bool writeSeed(const Job&, const std::string& path, std::string& error) {
    return writeText(path, std::string(kHeader) + "<plist version=\"1.0\"><dict/></plist>\n",
                     error);
}

bool writeParticle(const Job& job, const std::string& path, std::string& error) {
    // Unlisted keys take neutral values, so every definition carries the full key set.
    Json v = {{"maxParticles", 60},
              {"duration", -1.0},
              {"emitterType", 0},
              {"sourcePositionVariancex", 0.0},
              {"sourcePositionVariancey", 0.0},
              {"angle", 90.0},
              {"angleVariance", 0.0},
              {"speed", 50.0},
              {"speedVariance", 0.0},
              {"gravityx", 0.0},
              {"gravityy", 0.0},
              {"particleLifespan", 1.0},
              {"particleLifespanVariance", 0.0},
              {"startParticleSize", 16.0},
              {"startParticleSizeVariance", 0.0},
              {"finishParticleSize", 8.0},
              {"finishParticleSizeVariance", 0.0},
              {"startColorRed", 1.0},
              {"startColorGreen", 1.0},
              {"startColorBlue", 1.0},
              {"startColorAlpha", 1.0},
              {"startColorVarianceRed", 0.0},
              {"startColorVarianceGreen", 0.0},
              {"startColorVarianceBlue", 0.0},
              {"startColorVarianceAlpha", 0.0},
              {"finishColorRed", 1.0},
              {"finishColorGreen", 1.0},
              {"finishColorBlue", 1.0},
              {"finishColorAlpha", 0.0},
              {"finishColorVarianceRed", 0.0},
              {"finishColorVarianceGreen", 0.0},
              {"finishColorVarianceBlue", 0.0},
              {"finishColorVarianceAlpha", 0.0},
              {"rotationStart", 0.0},
              {"rotationEnd", 0.0},
              {"blendAdditive", 0},
              {"textureFileName", "particle_dot.png"}};
    for (const auto& [k, val] : job.params.items()) {
        // The defaults double as the list of allowed keys, so a misspelt key in the manifest fails
        // the job. A new key needs a default above before a job may set it.
        if (!v.contains(k)) {
            error = "unknown particle key " + k;
            return false;
        }
        v[k] = val;
    }
    std::ostringstream o;
    o << kHeader << "<plist version=\"1.0\">\n<dict>\n";
    for (const auto& [k, val] : v.items()) {
        o << "    <key>" << k << "</key>\n";
        // Strings are told by value type, integers by key name, and the rest become reals. A JSON
        // 50 for speed is thus written as a real, while 60.7 for maxParticles is cut to 60. A new
        // integer key has to join the name test.
        if (val.is_string())
            o << "    <string>" << val.get<std::string>() << "</string>\n";
        else if (k == "maxParticles" || k == "emitterType" || k == "blendAdditive")
            o << "    <integer>" << val.get<int>() << "</integer>\n";
        else
            o << "    <real>" << val.get<double>() << "</real>\n";
    }
    o << "</dict>\n</plist>\n";
    return writeText(path, o.str(), error);
}

}  // namespace assetgen
