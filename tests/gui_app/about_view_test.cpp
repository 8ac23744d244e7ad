/*
 * Presses the buttons of the about page in a headless driver and compares the messages they emit,
 * then checks the debug text of one such message.
 */
#include "core/theme/theme.hpp"
#include "core/utils/folders.hpp"
#include "gui/links.hpp"
#include "gui/toolkit/headless.hpp"
#include "gui/views/about/about.hpp"

#include <gtest/gtest.h>

namespace {

namespace about = gui::views::about;
using toolkit::Kind;

TEST(AboutView, ButtonsSendTheirAddressesAndTheCacheFolder) {
    about::AboutView page;
    toolkit::headless::Driver<about::Message> driver(page.view(core::theme::Theme::lupin().palette),
                                                     toolkit::Size{1050, 800});
    // The driver collects messages in the order of the presses, so this list and the expected one
    // below must keep the same order.
    for (const char* label : {"Github page", "Wiki", "Have an issue?", "Locate the logfiles"}) {
        driver.press(driver.find(Kind::Button, label));
    }
    // Three buttons carry web addresses and the last the cache folder, all in the same message
    // type.
    EXPECT_EQ(driver.messages(), (std::vector<about::Message>{{gui::links::repository},
                                                              {gui::links::wiki},
                                                              {gui::links::issues},
                                                              {core::utils::cache_dir()}}));
}

TEST(AboutMessage, DebugTextQuotesThePath) {
    EXPECT_EQ(about::debug_text(about::UrlPressed{"/home/me/.cache/kvl"}),
              "UrlPressed(\"/home/me/.cache/kvl\")");
}

} // namespace
