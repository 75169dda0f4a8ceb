#include <nlohmann/json.hpp>

#include "FuzzSupport.hpp"
#include "platform/storage/KeyValueStore.hpp"

using namespace lumi;

// The store's file as the next launch finds it: any bytes at all.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::writeInput("fuzz-store.json", data, size);
    KeyValueStore& store = KeyValueStore::instance();
    store.load("fuzz-store.json");
    store.getBoolForKey("isMusicOn");
    store.getIntegerForKey("isReviewCancle");
    store.getFloatForKey("AdScaleRatio");
    store.snapshot();
    // A corrupt file is kept aside under a new name; remove them so the directory stays small.
    for (const auto& entry : std::filesystem::directory_iterator(fuzz::writableDirectory()))
        if (entry.path().filename().string().starts_with("fuzz-store.json."))
            std::filesystem::remove(entry.path());
    return 0;
}
