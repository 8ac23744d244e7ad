#pragma once

// A list page driven the way the application drives it: every message goes through
// ListView::update, and every future of the returned command runs and feeds its message back.

#include "gui/views/list/list_view.hpp"
#include "support/temp_folder.hpp"

#include <filesystem>
#include <gtest/gtest.h>

namespace list_test {

using namespace gui::views::list;
using core::kvl_lists::KvlList;
using core::kvl_lists::PackageState;
using core::kvl_lists::Removal;

inline gui::PackageRow make_row(std::string name, PackageState state,
                                Removal removal = Removal::Recommended, KvlList list = KvlList::Oem,
                                std::string description = "") {
    gui::PackageRow row;
    row.name = std::move(name);
    row.state = state;
    row.removal = removal;
    row.kvl_list = list;
    row.description = std::move(description);
    return row;
}

inline std::vector<Message> run(toolkit::Command<Message> command) {
    std::vector<Message> messages;
    for (auto& future : std::move(command).into_futures()) {
        messages.push_back(future());
    }
    return messages;
}

inline Phone phone(std::string serial, std::uint8_t sdk, std::vector<std::uint16_t> user_ids) {
    Phone device{"Fake phone", sdk, {}, std::move(serial)};
    for (const auto id : user_ids) {
        device.user_list.push_back(User{id, device.user_list.size()});
    }
    return device;
}

// Runs the page in a fresh working folder, since the selection file lives there.
class Page {
public:
    Page() : previous_(std::filesystem::current_path()) {
        std::filesystem::current_path(folder_.path());
    }
    ~Page() { std::filesystem::current_path(previous_); }
    Page(const Page&) = delete;
    Page& operator=(const Page&) = delete;

    // Updates with the message and returns what the command's futures yield, unapplied.
    std::vector<Message> send(Message message) {
        return run(view.update(settings, device, std::move(message)));
    }
    // Updates with the message and then with everything its commands yield, in order.
    void settle(Message message) {
        for (auto& result : send(std::move(message))) {
            settle(std::move(result));
        }
    }
    // The preset of a device switch followed by the arrival of these rows, without the device.
    void load(std::vector<std::vector<gui::PackageRow>> rows_by_user) {
        (void)view.update(settings, device, LoadPackages{});
        settle(PackagesLoaded{view.load_generation, std::move(rows_by_user)});
    }

    std::vector<gui::PackageRow>& rows(std::size_t user = 0) { return view.rows_by_user.at(user); }
    std::filesystem::path selection_file() const {
        return folder_.path() / "kvl_exported_selection.txt";
    }

    ListView view;
    gui::PhoneSettings settings;
    Phone device = phone("SER1", 30, {0});

private:
    test_support::TempFolder folder_;
    std::filesystem::path previous_;
};

} // namespace list_test
