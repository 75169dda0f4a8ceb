/*
 * Finds table entries by linear search; the first match wins, and the pointer is valid as long as
 * the table.
 */
#include "hair/HairStyle.hpp"

const StrokeEntry* strokeEntry(const HairStyleTable& table, int32_t stroke) {
    for (const StrokeEntry& e : table.strokes)
        if (e.stroke == stroke) return &e;
    return nullptr;
}

const BandItem* bandItem(const HairStyleTable& table, int32_t item) {
    for (const BandItem& b : table.bands)
        if (b.item == item) return &b;
    return nullptr;
}
