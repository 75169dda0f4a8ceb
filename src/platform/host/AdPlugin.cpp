/*
 * Converts ad events between text names and AdEvent values, and turns a value into the matching
 * AdListener callback. Both name lookups search the same table, so they cannot disagree.
 */
#include "platform/host/AdPlugin.hpp"

#include <array>
#include <utility>

namespace lumi {

namespace {

// A new AdEvent value needs a row here, a larger array size and a case in deliverAdEvent.
constexpr std::array<std::pair<AdEvent, std::string_view>, 6> kEventNames{{
    {AdEvent::Received, "received"},
    {AdEvent::Failed, "failed"},
    {AdEvent::WillPresent, "will-present"},
    {AdEvent::Dismissed, "dismissed"},
    {AdEvent::WillDismiss, "will-dismiss"},
    {AdEvent::WillLeave, "will-leave"},
}};

}  // namespace

// The match is exact and case-sensitive; an unknown name gives nullopt.
std::optional<AdEvent> adEventFromName(std::string_view name) {
    for (const auto& [event, text] : kEventNames)
        if (text == name) return event;
    return std::nullopt;
}

std::string_view adEventName(AdEvent event) {
    for (const auto& [candidate, text] : kEventNames)
        if (candidate == event) return text;
    return {};
}

// Calls the listener directly on the caller's thread, so the caller decides which thread the
// callback arrives on.
void deliverAdEvent(AdListener& listener, AdEvent event, const std::string& placement) {
    switch (event) {
        case AdEvent::Received:
            listener.onAdReceived(placement);
            break;
        case AdEvent::Failed:
            listener.onAdFailed(placement);
            break;
        case AdEvent::WillPresent:
            listener.onAdWillPresent(placement);
            break;
        case AdEvent::Dismissed:
            listener.onAdDismissed(placement);
            break;
        case AdEvent::WillDismiss:
            listener.onAdWillDismiss(placement);
            break;
        case AdEvent::WillLeave:
            listener.onAdWillLeaveApplication(placement);
            break;
    }
}

}  // namespace lumi
