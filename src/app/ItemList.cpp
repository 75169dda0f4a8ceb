/*
 * Builds a column of sprites in a vertical scroll view and turns touches into item numbers counted
 * from 1. build() has to run first, as the other methods use the view it creates. The view stays a
 * child of the panel throughout: showing and sending away only change its position, and contains()
 * reads that position, so the touch area moves along.
 */
#include "app/ItemList.hpp"

#include <algorithm>

#include "app/Layout.hpp"
#include "platform/core/Sprite.hpp"
#include "platform/ui/ScrollView.hpp"

using namespace lumi;

namespace {

// The top end of a list in view: the container's top edge at the view's top edge.
Vec2 topEndOffset(const ScrollView* list) {
    // Content 1000 high in the 620 view gives 620 - 1000 = -380, which lowers the container until
    // its top edge meets the view's.
    return {0, list->getViewSize().height - list->getContainer()->getContentSize().height};
}

}  // namespace

void ItemList::build(Node* panel, const char* pattern, int category, int32_t itemCount, float itemX,
                     float gap) {
    // `items` has kCapacity places, so a larger count is cut and a negative one becomes 0.
    count = std::clamp<int32_t>(itemCount, 0, kCapacity);
    view = ScrollView::create(kView);
    view->setDirection(ScrollView::Direction::Vertical);
    view->setScale(layout::scale());
    view->setPosition(kWaiting);
    panel->addChild(view);

    // The bottom edge of the next item. Heights of 100 with a gap of 40 put items at y 50 and 190
    // and leave a content height of 280, the gap above the last item included.
    float acc = 0;
    for (int32_t i = 1; i <= count; ++i) {
        Sprite* item = Sprite::create(layout::format(pattern, category, i));
        const float h = item->getContentSize().height;
        item->setPosition(itemX, acc + h / 2);
        view->addChild(item);
        items[i - 1] = item;
        acc += h + gap;
    }
    const float width = items[0] ? items[0]->getContentSize().width : 0;
    view->setContentSize({width, acc});
    view->setContentOffset(topEndOffset(view));
}

void ItemList::show() {
    view->setPosition(kShown);
    view->setContentOffset(topEndOffset(view));
    view->setContentOffsetInDuration({0, 0}, 2.0f);
}

void ItemList::sendAway() {
    view->setPosition(kAway);
}

bool ItemList::contains(Vec2 location) const {
    const Vec2 inPanel = view->getParent()->convertToNodeSpace(location);
    return Rect{view->getPosition(), kView}.containsPoint(inPanel);
}

int32_t ItemList::itemAt(Vec2 location, int32_t skip) const {
    // Taking off the offset gives a point in the container, where the items lie: at offset -380 a
    // touch at y 100 is tested at y 480.
    const Vec2 q = view->convertToNodeSpace(location) - view->getContentOffset();
    for (int32_t i = 1; i <= count; ++i)
        if (i != skip && items[i - 1] && layout::hits(items[i - 1], q)) return i;
    return 0;
}

// The view check comes before the search because items scrolled out of the view still have
// bounding boxes that itemAt() would match.
int32_t ItemList::tapped(Vec2 down, Vec2 up, Vec2 location, int32_t skip) const {
    if (!layout::isTap(down, up) || !contains(location)) return 0;
    return itemAt(location, skip);
}
