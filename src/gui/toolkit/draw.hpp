#pragma once

// Drawing a laid-out tree with Dear ImGui. Internal to the toolkit.

#include "gui/toolkit/layout.hpp"
#include "gui/toolkit/node.hpp"

#include <any>
#include <imgui.h>
#include <vector>

namespace toolkit {

struct DrawContext {
    ImFont* font = nullptr;
    float default_text_size = 17.0F;
    Size viewport;
    Point cursor;
};

struct Frame {
    std::vector<std::any> messages; // emitted while drawing (text inputs), in order
    bool text_input_active = false;
};

// Draws into the current ImGui window; call between ImGui::NewFrame and ImGui::Render.
Frame draw_tree(Node& root, const Layout& layout, const DrawContext& context);

} // namespace toolkit
