/*
 * Times what one search keystroke costs a list page that holds 5000 packages. loaded_page brings a
 * ListView to the loaded state through its own update messages, outside the timed loop. Each
 * iteration then sends a search edit through update, builds the view and lays it out, all on the
 * same page object, so the state that one edit leaves is the input of the next.
 */
#include "gui/toolkit/layout.hpp"
#include "gui/toolkit/measure.hpp"
#include "gui/views/list/list_view.hpp"

#include <benchmark/benchmark.h>
#include <fmt/format.h>

namespace {

using namespace gui::views::list;
using gui::PackageRow;

constexpr int row_count = 5000;
// The window's inner size, less the navigation bar above the page.
constexpr toolkit::Size page_size{1050, 800 - 47};

ListView loaded_page(const gui::PhoneSettings& settings, const Phone& device) {
    std::vector<PackageRow> rows;
    for (int i = 0; i < row_count; ++i) {
        PackageRow row;
        // Row 43 becomes com.vendor3.package_0043.
        row.name = fmt::format("com.vendor{}.package_{:04}", i % 40, i);
        row.state = i % 3 == 0 ? PackageState::Disabled : PackageState::Enabled;
        row.removal = i % 5 == 0 ? Removal::Unsafe : Removal::Recommended;
        row.kvl_list = core::kvl_lists::KvlList::Oem;
        row.description = "A vendor application";
        rows.push_back(std::move(row));
    }
    // LoadPackages goes first, and the rows then carry the generation that the page holds at that
    // point. The two All selections come last, so that rows of either state and either removal
    // class can show.
    ListView page;
    (void)page.update(settings, device, LoadPackages{});
    (void)page.update(settings, device, PackagesLoaded{page.load_generation, {std::move(rows)}});
    (void)page.update(settings, device, PackageStateSelected{PackageState::All});
    (void)page.update(settings, device, RemovalSelected{Removal::All});
    return page;
}

// One keystroke in the search box: the update, then the rebuilt page laid out at the window's
// size. Every row matches both texts, the worst case for the list.
void BM_SearchKeystrokeOverFiveThousandRows(benchmark::State& state) {
    const gui::PhoneSettings settings;
    const Phone device{"Fake phone", 30, {core::sync::User{0, 0}}, "SER1"};
    const auto palette = core::theme::Theme::lupin().palette;
    const toolkit::FixedWidthMeasurer measurer;
    const toolkit::LayoutContext context{measurer, 17.0F};
    ListView page = loaded_page(settings, device);
    // Taken in turn, so each edit differs from the one before it.
    const std::string texts[] = {"com.", "com"};
    std::size_t keystroke = 0;
    for (auto _ : state) {
        (void)page.update(settings, device, SearchInputChanged{texts[keystroke++ % 2]});
        const auto element = page.view(settings, device, palette);
        benchmark::DoNotOptimize(toolkit::layout(element.node(), page_size, context));
    }
    state.counters["visible_rows"] = static_cast<double>(page.visible_rows.size());
}
BENCHMARK(BM_SearchKeystrokeOverFiveThousandRows)->Unit(benchmark::kMillisecond);

} // namespace
