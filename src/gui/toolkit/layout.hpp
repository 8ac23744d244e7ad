#pragma once

#include "gui/toolkit/geometry.hpp"
#include "gui/toolkit/measure.hpp"
#include "gui/toolkit/node.hpp"

#include <vector>

namespace toolkit {

// The rectangle of one node, in window coordinates, and those of its children in the same order.
// A scroll area's content is laid out unscrolled; its offset applies when drawing and hit-testing.
struct Layout {
    Rectangle bounds;
    std::vector<Layout> children;
};

struct LayoutContext {
    const TextMeasurer& measurer;
    float default_text_size = 17.0F;
};

// Lays the tree out in a window of the given size. Pure: reads only the tree and the measurer.
Layout layout(const Node& root, Size window, const LayoutContext& context);

// The rows of a pick list's menu and the pick list's own inner height follow from the text size.
float pick_list_entry_height(const PickListData& data, const Node& node, float default_text_size);

} // namespace toolkit
