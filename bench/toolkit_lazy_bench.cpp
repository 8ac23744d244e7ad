// One keystroke in the package list's search: the list page's view is built again and laid out
// at the window's size. With a lazy list neither grows with the number of packages.

#include "gui/toolkit/element.hpp"
#include "gui/toolkit/layout.hpp"

#include <benchmark/benchmark.h>
#include <string>
#include <variant>
#include <vector>

namespace {

using namespace toolkit::widget;
using toolkit::Element;
using toolkit::fill;
using toolkit::fill_portion;
using toolkit::shrink;
using toolkit::units;

// A row message does not say which row it came from: row_view gives one of these, and view maps it
// to a ListMessage with the row's index.
enum class RowMessage { Toggled, Pressed, Action };
struct ListMessage {
    std::size_t index;
    RowMessage message;
};
struct SearchEdited {
    std::string text;
};
using PageMessage = std::variant<ListMessage, SearchEdited>;
struct AppMessage {
    PageMessage page;
};

struct RowSheet : toolkit::button::StyleSheet {
    toolkit::button::Look active() const override { return {{}, toolkit::white, 4.0F}; }
};
struct ListSheet : toolkit::scrollable::StyleSheet {};

// The button states live here and not in the elements, so they outlast the tree that is rebuilt
// for each keystroke.
struct Package {
    std::string name;
    toolkit::button::State row_button;
    toolkit::button::State action_button;
    bool selected = false;
};

// Owns the state that its elements work on. The row function in view holds this, so a Page must
// stay in place while an element made from it is in use.
struct Page {
    std::vector<Package> packages;
    toolkit::text_input::State search;
    toolkit::scrollable::State list;
    std::string filter;

    explicit Page(std::size_t count) : packages(count) {
        for (std::size_t i = 0; i < count; ++i) {
            packages[i].name = "com.vendor.application.package" + std::to_string(i);
        }
    }

    // Two buttons are nested here: the whole row sends Pressed, and the Uninstall button inside it
    // sends Action. Each is given its own state from the package.
    Element<RowMessage> row_view(Package& package) {
        auto inner = row<RowMessage>(
            {checkbox<RowMessage>(package.selected, "", [](bool) { return RowMessage::Toggled; })
                 .box_size(20),
             text<RowMessage>(package.name).width(fill_portion(8)),
             button<RowMessage>(package.action_button, text<RowMessage>("Uninstall"))
                 .on_press(RowMessage::Action)
                 .padding(5)
                 .width(fill_portion(1))
                 .style(RowSheet{})});
        return row<RowMessage>({button<RowMessage>(package.row_button, std::move(inner))
                                    .on_press(RowMessage::Pressed)
                                    .padding(8)
                                    .width(fill())
                                    .style(RowSheet{}),
                                space<RowMessage>(units(15), shrink())});
    }

    Element<PageMessage> view() {
        // The column gets a count and a function instead of finished rows, so a row can be built
        // by its index when needed. The benchmark's scroll offset reckons with the same 43.0F per
        // row, so the two must change together.
        auto packages_list =
            lazy_column<PageMessage>(list, packages.size(), 43.0F, 0.0F,
                                     [this](std::size_t i) {
                                         // The index is captured by value, because the parameter
                                         // is gone once the row function has returned, while the
                                         // mapping may still be called.
                                         return row_view(packages[i]).map([i](RowMessage message) {
                                             return PageMessage(ListMessage{i, message});
                                         });
                                     })
                .width(fill())
                .height(fill_portion(6))
                .style(ListSheet{});
        return column<PageMessage>({text_input<PageMessage>(search, "Search packages", filter,
                                                            [](std::string text) {
                                                                return PageMessage(
                                                                    SearchEdited{std::move(text)});
                                                            }),
                                    std::move(packages_list),
                                    text<PageMessage>("description").height(fill_portion(2))})
            .width(fill())
            .height(fill())
            .spacing(10);
    }
};

void BM_SearchKeystrokeRebuildsAndLaysOutThePage(benchmark::State& state) {
    Page page(static_cast<std::size_t>(state.range(0)));
    // Scrolls to the middle of the list: 5000 rows at 43 each give an offset of 107500.
    page.list.offset = 43.0F * static_cast<float>(state.range(0)) / 2.0F;
    const toolkit::FixedWidthMeasurer measurer;
    for (auto _ : state) {
        // The page's messages are wrapped once more, as an application around the page would do,
        // so the timing includes that second mapping.
        auto tree = page.view().map([](PageMessage message) { return AppMessage{message}; });
        toolkit::Node root = std::move(tree).into_node();
        auto laid = toolkit::layout(root, {1050, 800}, toolkit::LayoutContext{measurer});
        benchmark::DoNotOptimize(laid);
    }
}
// Two lengths a hundredfold apart: if the time grows in step with them, some part still runs over
// the whole list.
BENCHMARK(BM_SearchKeystrokeRebuildsAndLaysOutThePage)
    ->Arg(50)
    ->Arg(5'000)
    ->Unit(benchmark::kMicrosecond);

// Isolates the cost of a single row with its buttons and mapping. The page needs its one package,
// since front must not be called on an empty vector.
void BM_OneRowElementWithItsMapping(benchmark::State& state) {
    Page page(1);
    for (auto _ : state) {
        auto row = page.row_view(page.packages.front()).map([](RowMessage message) {
            return PageMessage(ListMessage{0, message});
        });
        benchmark::DoNotOptimize(row);
    }
}
BENCHMARK(BM_OneRowElementWithItsMapping)->Unit(benchmark::kMicrosecond);

} // namespace
