// The text font and the drawing, without a window: an ImGui context over the toolkit's own atlas.

#include "gui/toolkit/draw.hpp"
#include "gui/toolkit/element.hpp"
#include "gui/toolkit/fonts.hpp"

#include <chrono>
#include <cmath>
#include <deque>
#include <gtest/gtest.h>
#include <imgui.h>
#include <string>

namespace {

using namespace toolkit::widget;
using toolkit::Element;
using toolkit::fill;
using toolkit::fill_portion;
using M = std::string;

// Holds the fonts and an ImGui context that shares their atlas. The destructor's body runs before
// the members are destroyed, so the context goes while the atlas still exists.
class Drawing : public testing::Test {
protected:
    Drawing() : fonts_(17.0F, {}), context_(ImGui::CreateContext(fonts_.atlas())) {
        // ImGui would otherwise keep its settings in a file in the working directory.
        ImGui::GetIO().IniFilename = nullptr;
    }
    ~Drawing() override { ImGui::DestroyContext(context_); }

    // Measures with the same fonts that draw() uses, so text is given the room it takes when
    // drawn.
    toolkit::Layout lay_out(Element<M>& element, toolkit::Size size) {
        const auto measurer = fonts_.measurer();
        return toolkit::layout(element.node(), size, toolkit::LayoutContext{*measurer, 17.0F});
    }

    // Draws one frame; returns the vertices drawn.
    int draw(Element<M>& element, const toolkit::Layout& layout, toolkit::Size size) {
        toolkit::Node& root = element.node();
        ImGuiIO& io = ImGui::GetIO();
        // No platform backend fills these in here, and NewFrame() needs a display size and a time
        // step.
        io.DisplaySize = {size.width, size.height};
        io.DeltaTime = 1.0F / 60.0F;
        ImGui::NewFrame();
        ImGui::SetNextWindowPos({0, 0});
        ImGui::SetNextWindowSize({size.width, size.height});
        // The flags keep the window's own title bar, scrollbar and fill out of the vertex count.
        ImGui::Begin("##window", nullptr,
                     ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoBackground);
        toolkit::draw_tree(root, layout, {fonts_.text_font(), 17.0F, size, {}});
        ImGui::End();
        // Render() completes the draw data; before it, this frame's vertices cannot be read.
        ImGui::Render();
        return ImGui::GetDrawData()->TotalVtxCount;
    }

    toolkit::Fonts fonts_;
    ImGuiContext* context_;
};

TEST_F(Drawing, TheTextFontCoversLatinAndPunctuationAndRoundsWidthsUp) {
    ImFont* font = fonts_.text_font();
    // This lookup gives null for a missing glyph, where the ordinary one would hide the gap behind
    // the fallback glyph.
    for (ImWchar code : {ImWchar(u'é'), ImWchar(u'ő'), ImWchar(u'ſ'), ImWchar(u'ș'), ImWchar(u'“'),
                         ImWchar(u'—'), ImWchar(u'…')}) {
        EXPECT_NE(font->FindGlyphNoFallback(code), nullptr) << code;
    }
    EXPECT_EQ(font->FindGlyphNoFallback(0x4E00), nullptr);
    EXPECT_EQ(font->FallbackChar, 0xFFFD);

    const auto measurer = fonts_.measurer();
    // With no limit on the width the text stays on one line, so its height is just the text size.
    const toolkit::Size size =
        measurer->measure("Uninstall selection (12)", 17.0F, toolkit::infinity);
    EXPECT_EQ(size.width, std::ceil(size.width));
    EXPECT_GT(size.width, 100.0F);
    EXPECT_EQ(size.height, 17.0F);
    // A character the font lacks takes the room of the fallback glyph.
    EXPECT_EQ(measurer->measure("\xe4\xb8\x80", 17.0F, toolkit::infinity).width,
              measurer->measure("\xef\xbf\xbd", 17.0F, toolkit::infinity).width);
    // Sixty units are too narrow for the whole text: it breaks into three lines, 3 * 17 = 51 high.
    EXPECT_EQ(measurer->measure("one two three four", 17.0F, 60.0F).height, 17.0F * 3);
}

TEST_F(Drawing, AScrollAreaDrawsOnlyTheRowsOnScreenAndStaysFastWithFiveThousand) {
    // Each row takes two states: 2 * i for the row and 2 * i + 1 for the button inside it. The
    // 10,000 states thus serve 5,000 rows, the last one using 9,998 and 9,999.
    const auto rows_view = [](std::deque<toolkit::button::State>& states,
                              toolkit::scrollable::State& scroll, std::size_t count) {
        std::vector<Element<M>> rows;
        for (std::size_t i = 0; i < count; ++i) {
            auto inner =
                row<M>({checkbox<M>(i % 2 == 0, "", [](bool) { return M(); }),
                        text<M>("com.example.package" + std::to_string(i)).width(fill_portion(8)),
                        button<M>(states[2 * i + 1], text<M>("Uninstall"))
                            .width(fill_portion(1))
                            .padding(5)
                            .on_press(M("a"))});
            rows.push_back(button<M>(states[2 * i], std::move(inner))
                               .padding(8)
                               .width(fill())
                               .on_press(M("r")));
        }
        return scrollable<M>(scroll, column<M>(std::move(rows)).spacing(6)).height(fill());
    };
    toolkit::scrollable::State scroll;
    std::deque<toolkit::button::State> states(10'000);
    const toolkit::Size window{1050, 800};
    // A row is at least 17 + 2 * 5 + 2 * 8 = 43 high, with 6 of spacing after it, so 30 rows
    // already overfill the window's 800. The long list begins with the same rows and must give the
    // same number of vertices.
    auto few = rows_view(states, scroll, 30);
    const int few_vertices = draw(few, lay_out(few, window), window);

    auto many = rows_view(states, scroll, 5'000);
    const toolkit::Layout layout = lay_out(many, window);
    EXPECT_EQ(draw(many, layout, window), few_vertices);
    // Times a second draw of the same layout, so building the view, laying it out and the first
    // draw are not measured.
    const auto start = std::chrono::steady_clock::now();
    draw(many, layout, window);
    const auto frame = std::chrono::steady_clock::now() - start;

    // Lands inside the content, since 5,000 rows of at least 49 each reach about 245,000.
    scroll.offset = 100'000;
    EXPECT_GT(draw(many, layout, window), 0);
    // A frame redraws the laid-out list; even unoptimised it stays well under a frame's time.
    EXPECT_LT(std::chrono::duration_cast<std::chrono::milliseconds>(frame).count(), 8);
}

} // namespace
