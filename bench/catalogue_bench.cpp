/*
 * Times the catalogue reader on two inputs: the text compiled into the program, read through
 * load_package_catalogue, and a synthetic text handed straight to parse_package_catalogue.
 * DoNotOptimize makes the compiler treat each parsed catalogue as used, so the work cannot be
 * dropped.
 */
#include "core/kvl_lists/catalogue.hpp"

#include <benchmark/benchmark.h>
#include <fmt/format.h>
#include <string>

namespace {

void load_compiled_catalogue(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(core::kvl_lists::load_package_catalogue());
    }
}
BENCHMARK(load_compiled_catalogue)->Unit(benchmark::kMicrosecond);

// A text of the size and shape of a full catalogue: about 2,100 pretty-printed records with
// long descriptions, CR LF line ends and mostly null optional fields.
std::string full_size_catalogue() {
    std::string text = "[\r\n";
    const std::string description(300, 'd');
    // The comma is left out after index 2099, the last record, because JSON allows none before the
    // closing bracket.
    for (int index = 0; index < 2100; ++index) {
        text +=
            fmt::format("  {{\r\n    \"id\": \"com.example.package{}\",\r\n"
                        "    \"list\": \"Oem\",\r\n"
                        "    \"description\": \"{}\\nhttps://example.com/{}\",\r\n"
                        "    \"dependencies\": null,\r\n    \"neededBy\": \"\",\r\n"
                        "    \"labels\": null,\r\n    \"removal\": \"Recommended\"\r\n  }}{}\r\n",
                        index, description, index, index + 1 < 2100 ? "," : "");
    }
    return text + "]\r\n";
}

void parse_full_size_catalogue(benchmark::State& state) {
    // Built before the loop, so that the timing covers the parse alone.
    const std::string text = full_size_catalogue();
    for (auto _ : state) {
        benchmark::DoNotOptimize(core::kvl_lists::parse_package_catalogue(text));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(parse_full_size_catalogue)->Unit(benchmark::kMillisecond);

} // namespace
