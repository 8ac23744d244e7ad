/*
 * Pins the texts and the equality of the small value types shared by the lists, the phone records
 * and the package rows. Display texts are what a user reads, while debug texts spell out the type
 * and its fields. The two can differ in what they cover: a user's display text leaves out a field
 * that its comparison includes.
 */
#include "core/kvl_lists/enums.hpp"
#include "core/sync/phone.hpp"
#include "gui/widgets/package_row_record.hpp"

#include <gtest/gtest.h>
#include <sstream>

namespace {

using core::kvl_lists::KvlList;
using core::kvl_lists::PackageState;
using core::kvl_lists::Removal;
using core::sync::Phone;
using core::sync::User;

TEST(Records, EnumerationTextsFollowTheirTables) {
    EXPECT_EQ(display_text(KvlList::All), "All lists");
    EXPECT_EQ(display_text(KvlList::Unlisted), "unlisted");
    EXPECT_EQ(debug_text(KvlList::Oem), "Oem");
    EXPECT_EQ(display_text(PackageState::All), "All packages");
    EXPECT_EQ(display_text(PackageState::Uninstalled), "Uninstalled");
    EXPECT_EQ(display_text(Removal::All), "All");
    EXPECT_EQ(debug_text(Removal::Unsafe), "Unsafe");
    // Fixes the numeric value as well as the text, so inserting or reordering enumerators before
    // this one fails here.
    EXPECT_EQ(static_cast<int>(Removal::Unlisted), 5);
    EXPECT_EQ(sizeof(KvlList), 1U);
}

TEST(Records, UserTextDependsOnItsIdAlone) {
    const User first{10, 0};
    const User second{10, 1};
    EXPECT_EQ(display_text(first), "user 10");
    EXPECT_EQ(display_text(first), display_text(second));
    // The index, 0 against 1, does not show in the text but still makes the users unequal.
    EXPECT_NE(first, second);
}

TEST(Records, PhonesCompareEveryField) {
    const Phone phone{" Pixel", 30, {{0, 0}, {10, 1}}, "emulator-5554"};
    Phone reordered = phone;
    // The same two users in reverse order: lists are compared position by position, so this phone
    // differs.
    reordered.user_list = {{10, 1}, {0, 0}};
    Phone other_model = phone;
    other_model.model = "Google Pixel";

    EXPECT_EQ(phone, Phone(phone));
    EXPECT_NE(phone, reordered);
    EXPECT_NE(phone, other_model);
    EXPECT_NE(Phone::placeholder(), phone);
    // The leading blank of the model is kept, as the display text does not trim.
    EXPECT_EQ(display_text(phone), " Pixel");
    EXPECT_EQ(Phone::placeholder().model, "fetching devices...");
    EXPECT_TRUE(Phone::placeholder().adb_id.empty());
}

TEST(Records, DebugTextsNameTypeAndFields) {
    const Phone phone{"Google Pixel", 30, {{0, 0}}, "abc"};
    std::ostringstream out;
    out << phone;
    EXPECT_EQ(out.str(),
              "Phone { model: \"Google Pixel\", android_sdk: 30, user_list: [User { id: 0, "
              "index: 0 }], adb_id: \"abc\" }");

    // The two empty braces are default button states, which print as not pressed. Names and
    // descriptions are quoted in the text below, enumerators are not.
    const gui::PackageRow row{
        "com.example", PackageState::Disabled, "d", KvlList::Misc, Removal::Expert, {}, {}, true};
    EXPECT_EQ(debug_text(row),
              "PackageRow { name: \"com.example\", state: Disabled, description: \"d\", kvl_list: "
              "Misc, removal: Expert, package_btn_state: State { is_pressed: false }, "
              "action_btn_state: State { is_pressed: false }, selected: true }");
}

} // namespace
