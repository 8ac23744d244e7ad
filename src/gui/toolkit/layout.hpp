#pragma once

#include "gui/toolkit/geometry.hpp"
#include "gui/toolkit/measure.hpp"
#include "gui/toolkit/node.hpp"

#include <cstddef>
#include <utility>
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

// Lays the tree out in a window of the given size. Reads only the tree, the scroll offsets and
// the measurer; the one thing it changes is which rows a lazy column holds: those that show.
Layout layout(Node& root, Size window, const LayoutContext& context);

// Whether a scroll area over a lazy column was scrolled, since the tree was laid out, to rows
// that it does not hold: then the tree must be laid out again before it handles more events.
bool needs_relayout(const Node& root, const Layout& layout);

// The rows of a lazy column that show, wholly or in part, between `top` and `bottom` of its
// content: the first and one past the last.
std::pair<std::size_t, std::size_t> lazy_rows_between(const LazyColumnData& data, float spacing,
                                                      float top, float bottom);

// The rows of a pick list's menu and the pick list's own inner height follow from the text size.
float pick_list_entry_height(const PickListData& data, const Node& node, float default_text_size);

} // namespace toolkit
