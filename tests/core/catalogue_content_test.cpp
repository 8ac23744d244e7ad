// Checks of the catalogue that ships with the program, read through the program's own reader.
#include "core/kvl_lists/catalogue.hpp"
#include "core/kvl_lists/catalogue_text.hpp"
#include "core/sync/actions.hpp"

#include <gtest/gtest.h>
#include <set>
#include <string>

namespace {

using core::kvl_lists::KvlList;
using core::kvl_lists::Removal;

// Counts records by searching the raw text, independently of the reader. The match is exact, so a
// record written as an array, or with a blank before the colon, would not be counted.
std::size_t count_records(std::string_view text) {
    std::size_t count = 0;
    for (std::size_t at = text.find("\"id\":"); at != std::string_view::npos;
         at = text.find("\"id\":", at + 1)) {
        ++count;
    }
    return count;
}

TEST(ShippedCatalogue, HoldsEveryIdOnceWithRealNamesListsAndLevels) {
    const auto parsed =
        core::kvl_lists::parse_package_catalogue(core::kvl_lists::compiled_catalogue_text());
    ASSERT_TRUE(parsed.has_value()) << parsed.error();
    const auto& catalogue = *parsed;

    // The reader keeps one record per id, so a repeated id makes the catalogue smaller than the
    // count of records in the text.
    EXPECT_EQ(catalogue.size(), count_records(core::kvl_lists::compiled_catalogue_text()))
        << "an id occurs in more than one record";

    std::set<KvlList> lists;
    for (const auto& [id, package] : catalogue) {
        EXPECT_EQ(id, package.id);
        EXPECT_FALSE(id.empty());
        // Names that the action builder would refuse could never be acted on.
        EXPECT_TRUE(core::sync::is_valid_package_name(id)) << id;
        // The reader accepts All and Unlisted as names, so a shipped record that used them would
        // load without an error.
        EXPECT_NE(package.list, KvlList::All) << id;
        EXPECT_NE(package.list, KvlList::Unlisted) << id;
        EXPECT_NE(package.removal, Removal::All) << id;
        EXPECT_NE(package.removal, Removal::Unlisted) << id;
        EXPECT_TRUE(package.description.has_value()) << id;
        if (package.list == KvlList::Pending) {
            EXPECT_EQ(package.removal, Removal::Expert) << id;
        }
        lists.insert(package.list);
    }
    // With All and Unlisted ruled out above, the names left are Aosp, Carrier, Google, Misc, Oem
    // and Pending, so six distinct values mean that each is in use.
    EXPECT_EQ(lists.size(), 6U) << "every catalogue list has records";
}

TEST(ShippedCatalogue, PackagesEveryPhoneNeedsAreUnsafe) {
    const auto& catalogue = core::kvl_lists::package_catalogue();
    for (const char* id : {"android", "com.android.systemui", "com.android.phone",
                           "com.android.settings", "com.android.providers.settings",
                           "com.android.providers.telephony", "com.android.packageinstaller",
                           "com.android.permissioncontroller", "com.google.android.gms"}) {
        const auto found = catalogue.find(id);
        // A missing id must end the test here, because the next line dereferences the iterator.
        ASSERT_NE(found, catalogue.end()) << id;
        EXPECT_EQ(found->second.removal, Removal::Unsafe) << id;
    }
}

} // namespace
