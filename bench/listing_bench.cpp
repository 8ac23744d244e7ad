/*
 * Times build_package_rows on the device answers of three users, one after the other, against one
 * shared catalogue. answers_for_user and catalogue form their ids by the same pattern, so
 * even-numbered packages have a catalogue record and odd ones have none. Both inputs are made
 * before the timed loop.
 */
#include "core/utils/listing.hpp"

#include <benchmark/benchmark.h>
#include <fmt/format.h>

namespace {

using core::kvl_lists::KvlList;
using core::kvl_lists::Package;
using core::kvl_lists::PackageCatalogue;
using core::kvl_lists::Removal;

constexpr int package_count = 1500;
constexpr int user_count = 3;

// Device answers for one user in the device's own (unsorted) order, every third package disabled
// and every seventh uninstalled; lines end in CR LF as older adb builds print them.
core::utils::PackageAnswers answers_for_user(int user) {
    core::utils::PackageAnswers answers;
    for (int i = 0; i < package_count; ++i) {
        // 7919 shares no factor with 1500, so each number from 0 to 1499 comes out exactly once,
        // out of order: for user 0, index 1 gives 419 and the package com.Vendor19.app_419.
        const int scrambled = (i * 7919 + user) % package_count;
        const std::string line =
            fmt::format("package:com.Vendor{}.app_{}\r\n", scrambled % 40, scrambled);
        answers.all_packages += line;
        // An uninstalled package stays in the full list but in neither of the others, even where
        // the index is also a multiple of 3, as 21 is.
        if (i % 7 == 0) {
            continue;
        }
        (i % 3 == 0 ? answers.disabled_packages : answers.enabled_packages) += line;
    }
    return answers;
}

PackageCatalogue catalogue() {
    PackageCatalogue packages;
    for (int i = 0; i < package_count; i += 2) {
        const std::string id = fmt::format("com.Vendor{}.app_{}", i % 40, i);
        packages[id] =
            Package{id, KvlList::Oem, "A vendor application", {}, {}, {}, Removal::Recommended};
    }
    return packages;
}

void BM_ListingOfThreeUsers(benchmark::State& state) {
    std::vector<core::utils::PackageAnswers> answers;
    for (int user = 0; user < user_count; ++user) {
        answers.push_back(answers_for_user(user));
    }
    const PackageCatalogue packages = catalogue();
    for (auto _ : state) {
        for (const auto& user_answers : answers) {
            benchmark::DoNotOptimize(core::utils::build_package_rows(user_answers, packages));
        }
    }
    state.SetItemsProcessed(state.iterations() * user_count * package_count);
}
BENCHMARK(BM_ListingOfThreeUsers)->Unit(benchmark::kMillisecond);

} // namespace
