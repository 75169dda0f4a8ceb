/*
 * Keeps the set of voice file names, built on the first call and handed out by reference
 * afterwards. A std::set of strings matches exactly, case and spaces included, so each entry must
 * be spelt just as the caller spells the file, odd spellings too; correcting one here alone would
 * stop it from matching.
 */
#include "app/VoiceLines.hpp"

const std::set<std::string>& voiceLines() {
    static const std::set<std::string> lines = {
        "apply Black pin.mp3",
        "apply hair spray.mp3",
        "apply the condisner.mp3",
        "apply the fregrance.mp3",
        "comb the hair.mp3",
        "hey i wish to have great hairstyle today.mp3",
        "i look so doffrents.mp3",
        "i loved it.mp3",
        "i loved your work.mp3",
        "its amazing.mp3",
        "its beautiful.mp3",
        "its much better now.mp3",
        "put the rubberbands.mp3",
        "shower plz.mp3",
        "thanks for all the help.mp3",
        "wow good fregrance.mp3",
        "wow.mp3",
        "spa face mask.mp3",
        "spa pink mask.mp3",
        "spa cucumbers.mp3",
        "spa steam.mp3",
        "spa pads.mp3",
        "spa blue mask.mp3",
        "spa so fresh.mp3",
        "lets paint my nails.mp3",
        "lets paint my toes.mp3",
        "my nails look so pretty.mp3",
        "my toes look so pretty.mp3",
    };
    return lines;
}
