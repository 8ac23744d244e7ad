/*
 * Feeds small JSON texts to the package catalogue reader and checks the records or the exact error
 * text that comes back. The helpers parsed and parse_error each expect one outcome and unwrap it,
 * so the tests can compare plain values. Accepted forms come first, then the nesting limit and
 * error positions, then a table of faults that runs as one test per entry. The last tests turn to
 * the catalogue compiled into the program and to its single shared instance.
 */
#include "core/kvl_lists/catalogue.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <string>

namespace core::kvl_lists {
namespace {

using ::testing::StartsWith;

// Reports a failed parse but goes on with an empty catalogue, so a later at() throws in that case.
// The streamed error() is evaluated only when the check fails, so it is not called on a good
// result.
PackageCatalogue parsed(std::string_view text) {
    auto catalogue = parse_package_catalogue(text);
    EXPECT_TRUE(catalogue.has_value()) << catalogue.error();
    return catalogue.value_or(PackageCatalogue{});
}

// The reverse of parsed: text that is read without a fault fails the check and gives an empty
// string, which then also fails the comparison in the caller.
std::string parse_error(std::string_view text) {
    auto catalogue = parse_package_catalogue(text);
    EXPECT_FALSE(catalogue.has_value()) << "read " << catalogue->size() << " records";
    return catalogue ? std::string() : catalogue.error();
}

constexpr std::string_view full_record = R"([
  {
    "id": "com.example.full",
    "list": "Oem",
    "description": "Line one\nTab\there \"quoted\" back\\slash caf\u00e9 – ✓",
    "dependencies": "com.example.base",
    "neededBy": "",
    "labels": ["one", "two"],
    "removal": "Expert"
  }
]
)";

TEST(CatalogueReader, ObjectFormKeepsEveryFieldWithEscapesDecoded) {
    const PackageCatalogue catalogue = parsed(full_record);
    ASSERT_EQ(catalogue.size(), 1U);
    const Package& package = catalogue.at("com.example.full");
    EXPECT_EQ(package.id, "com.example.full");
    EXPECT_EQ(package.list, KvlList::Oem);
    EXPECT_EQ(package.description,
              "Line one\nTab\there \"quoted\" back\\slash caf\xC3\xA9 \xE2\x80\x93 \xE2\x9C\x93");
    EXPECT_EQ(package.dependencies, "com.example.base");
    EXPECT_EQ(package.neededBy, ""); // an empty text is a value, not an absent one
    EXPECT_EQ(package.labels, (std::vector<std::string>{"one", "two"}));
    EXPECT_EQ(package.removal, Removal::Expert);
}

// The array form goes by position: id, list, description, dependencies, neededBy, labels, removal.
// The object lists its keys in another order and leaves out dependencies, which must equal the
// null in the array.
TEST(CatalogueReader, ArrayFormReadsLikeTheObjectForm) {
    const PackageCatalogue from_array =
        parsed(R"([["com.example.full", "Oem", "d", null, "", ["one"], "Expert"]])");
    const PackageCatalogue from_object = parsed(
        R"([{"removal": "Expert", "labels": ["one"], "neededBy": "", "description": "d",
             "list": "Oem", "id": "com.example.full"}])");
    EXPECT_EQ(from_array, from_object);
    EXPECT_EQ(from_array.at("com.example.full").dependencies, std::nullopt);
}

// A missing key and a null both give no value, while "" gives an empty text. Keys are
// case-sensitive, so "Description" is skipped as unknown.
TEST(CatalogueReader, AbsentNullAndEmptyOptionalTexts) {
    const PackageCatalogue catalogue = parsed(R"([
        {"id": "missing", "list": "Aosp", "removal": "Recommended"},
        {"id": "null", "list": "Aosp", "description": null, "labels": null, "removal": "Recommended"},
        {"id": "empty", "list": "Aosp", "description": "", "removal": "Recommended"},
        {"id": "case", "list": "Aosp", "Description": "not the key", "removal": "Recommended"}
    ])");
    EXPECT_EQ(catalogue.at("missing").description, std::nullopt);
    EXPECT_EQ(catalogue.at("null").description, std::nullopt);
    EXPECT_EQ(catalogue.at("null").labels, std::nullopt);
    EXPECT_EQ(catalogue.at("empty").description, "");
    EXPECT_EQ(catalogue.at("case").description, std::nullopt);
}

// The skipped values contain "id", "list" and "removal" keys of the wrong type. They must neither
// set the record's fields nor raise a type error.
TEST(CatalogueReader, UnknownKeysAreSkippedWithWhateverValueTheyHold) {
    const PackageCatalogue catalogue = parsed(R"([{
        "extra": {"id": 1, "list": [true, {"removal": null}], "nested": [[[]]]},
        "id": "com.example.a", "more": [1, 2.5, "x", false, null],
        "list": "Misc", "removal": "Advanced", "last": {}
    }])");
    EXPECT_EQ(catalogue.at("com.example.a").list, KvlList::Misc);
    EXPECT_EQ(catalogue.at("com.example.a").removal, Removal::Advanced);
}

// A name can be given as a string or as an object with that name as its single key and null as the
// value. All and Unlisted are accepted in both enumerations; keeping them out of the shipped data
// is not the reader's task.
TEST(CatalogueReader, EnumerationsInBothFormsAndTheFilterOnlyNames) {
    const PackageCatalogue catalogue = parsed(R"([
        {"id": "object", "list": {"Oem": null}, "removal": { "Unsafe" : null }},
        {"id": "filters", "list": "All", "removal": "Unlisted"},
        {"id": "other", "list": "Unlisted", "removal": "All"}
    ])");
    EXPECT_EQ(catalogue.at("object").list, KvlList::Oem);
    EXPECT_EQ(catalogue.at("object").removal, Removal::Unsafe);
    EXPECT_EQ(catalogue.at("filters").list, KvlList::All);
    EXPECT_EQ(catalogue.at("filters").removal, Removal::Unlisted);
    EXPECT_EQ(catalogue.at("other").list, KvlList::Unlisted);
    EXPECT_EQ(catalogue.at("other").removal, Removal::All);
}

// A repeated id is no error: the later record replaces the earlier one, here in both list and
// description.
TEST(CatalogueReader, TheLastRecordOfAnIdWins) {
    const PackageCatalogue catalogue = parsed(R"([
        {"id": "twice", "list": "Oem", "description": "first", "removal": "Expert"},
        {"id": "Twice", "list": "Aosp", "removal": "Expert"},
        {"id": "twice", "list": "Google", "description": "second", "removal": "Expert"}
    ])");
    ASSERT_EQ(catalogue.size(), 2U); // ids compare case-sensitively
    EXPECT_EQ(catalogue.at("twice").list, KvlList::Google);
    EXPECT_EQ(catalogue.at("twice").description, "second");
}

TEST(CatalogueReader, EmptyArrayAndWhiteSpaceAroundIt) {
    EXPECT_TRUE(parsed("[]").empty());
    EXPECT_TRUE(parsed(" \t\r\n[ ]\r\n \t").empty());
}

// Builds balanced empty arrays, so 3 levels give "[[[]]]".
std::string nested_value(int levels) {
    return std::string(static_cast<std::size_t>(levels), '[') +
           std::string(static_cast<std::size_t>(levels), ']');
}

TEST(CatalogueReader, NestingStopsAtTheHundredAndTwentyEighthLevel) {
    // The top-level array, the record and the skipped value make the levels.
    const auto text = [](int value_levels) {
        return R"([{"id": "a", "list": "Oem", "removal": "Expert", "x": )" +
               nested_value(value_levels) + "}]";
    };
    // The outer array and the record take two levels, so 125 more make 127 and are read, while 126
    // reach 128 and are refused. The text before the brackets is 54 characters long, so the
    // bracket that crosses the limit is at column 54 + 126 = 180.
    EXPECT_EQ(parsed(text(125)).size(), 1U);
    EXPECT_EQ(parse_error(text(126)), "recursion limit exceeded at line 1 column 180");
    // Far deeper input stops at the limit too, instead of exhausting the stack.
    EXPECT_THAT(parse_error(R"([{"x": )" + std::string(1'000'000, '[')),
                StartsWith("recursion limit exceeded"));
}

TEST(CatalogueReader, ErrorsGiveTheLineAndColumnOfTheFault) {
    EXPECT_EQ(
        parse_error("[\r\n  {\"id\": \"a\", \"list\": \"oem\", \"removal\": \"Expert\"}\r\n]"),
        "unknown variant `oem`, expected one of `All`, `Aosp`, `Carrier`, `Google`, "
        "`Misc`, `Oem`, `Pending`, `Unlisted` at line 2 column 27");
    EXPECT_EQ(parse_error("[\n  [\"a\", \"Oem\", null, null, null, null]\n]"),
              "invalid length 6, expected struct Package with 7 elements at line 2 column 38");
    EXPECT_EQ(parse_error("[]\n\n  x"), "trailing characters at line 3 column 3");
}

struct Fault {
    const char* name;
    // A view with its own length can carry a zero byte, which a plain C string would end at.
    std::string_view text;
    std::string_view error; // the text before " at line L column C"
};

class CatalogueFault : public ::testing::TestWithParam<Fault> {};

TEST_P(CatalogueFault, IsReportedWithItsPosition) {
    const std::string error = parse_error(GetParam().text);
    // Adding " at line " to the expected text means the message must end exactly there, so extra
    // words before the position fail too. The numbers themselves are not compared.
    EXPECT_THAT(error, StartsWith(std::string(GetParam().error) + " at line ")) << error;
}

// Shared by two entries, since a wrong name must give the same message as a string and as an
// object key.
constexpr std::string_view unknown_removal =
    "unknown variant `Safe`, expected one of `All`, `Recommended`, `Advanced`, `Expert`, "
    "`Unsafe`, `Unlisted`";

// Missing fields are reported in the order id, list, removal. A key whose value was null still
// counts as seen, so its repetition is a duplicate, and that is reported before the missing
// removal. ZeroByteAfterTheArray passes the length 3 because the view would otherwise stop at the
// zero and hold just "[]". In NotUtf8 the byte E9 starts a sequence that the quote after it cuts
// off. The entry names become test names, so they must be unique and free of blanks.
INSTANTIATE_TEST_SUITE_P(
    Catalogue, CatalogueFault,
    ::testing::Values(
        Fault{"ShortArrayForm", R"([["a", "Oem", null, null, null, null]])",
              "invalid length 6, expected struct Package with 7 elements"},
        Fault{"EmptyArrayForm", R"([[]])",
              "invalid length 0, expected struct Package with 7 elements"},
        Fault{"LongArrayForm", R"([["a", "Oem", null, null, null, null, "Expert", null]])",
              "invalid length 8, expected struct Package with 7 elements"},
        Fault{"DisplayTextAsList", R"([{"id": "a", "list": "oem", "removal": "Expert"}])",
              "unknown variant `oem`, expected one of `All`, `Aosp`, `Carrier`, `Google`, "
              "`Misc`, `Oem`, `Pending`, `Unlisted`"},
        Fault{"UnknownRemoval", R"([{"id": "a", "list": "Oem", "removal": "Safe"}])",
              unknown_removal},
        Fault{"UnknownNameInObjectForm",
              R"([{"id": "a", "list": "Oem", "removal": {"Safe": null}}])", unknown_removal},
        Fault{"MissingRemoval", R"([{"id": "a", "list": "Oem"}])", "missing field `removal`"},
        Fault{"MissingIdIsReportedFirst", R"([{"description": "d"}])", "missing field `id`"},
        Fault{"MissingListBeforeRemoval", R"([{"id": "a"}])", "missing field `list`"},
        Fault{"RepeatedKey", R"([{"id": "a", "list": "Oem", "list": "Oem", "removal": "Expert"}])",
              "duplicate field `list`"},
        Fault{"RepeatedKeyAfterNull",
              R"([{"id": "a", "description": null, "description": null, "list": "Oem"}])",
              "duplicate field `description`"},
        Fault{"RecordIsANumber", R"([5])", "invalid type: integer `5`, expected struct Package"},
        Fault{"RecordIsAString", R"(["a"])", "invalid type: string \"a\", expected struct Package"},
        Fault{"VariantNameNotAString", R"([{"id": "a", "list": {5: null}, "removal": "Expert"}])",
              "expected variant identifier"},
        Fault{"VariantObjectEmpty", R"([{"id": "a", "list": {}, "removal": "Expert"}])",
              "expected variant identifier"},
        Fault{"VariantValueNotNull", R"([{"id": "a", "list": {"Oem": true}, "removal": "Expert"}])",
              "invalid type: boolean `true`, expected unit"},
        Fault{"VariantObjectWithTwoMembers",
              R"([{"id": "a", "list": {"Oem": null, "Aosp": null}, "removal": "Expert"}])",
              "invalid length 2, expected map with a single key"},
        Fault{"NullList", R"([{"id": "a", "list": null, "removal": "Expert"}])",
              "invalid type: null, expected enum KvlList"},
        Fault{"ListAsArray", R"([{"id": "a", "list": ["Oem"], "removal": "Expert"}])",
              "invalid type: sequence, expected enum KvlList"},
        Fault{"IdAsNumber", R"([{"id": 7, "list": "Oem", "removal": "Expert"}])",
              "invalid type: integer `7`, expected a string"},
        Fault{"NullId", R"([[null, "Oem", null, null, null, null, "Expert"]])",
              "invalid type: null, expected a string"},
        Fault{"DescriptionAsObject",
              R"([{"id": "a", "list": "Oem", "description": {}, "removal": "Expert"}])",
              "invalid type: map, expected a string"},
        Fault{"LabelNotAString",
              R"([{"id": "a", "list": "Oem", "labels": ["x", 1.5], "removal": "Expert"}])",
              "invalid type: floating point `1.5`, expected a string"},
        Fault{"LabelsAsString",
              R"([{"id": "a", "list": "Oem", "labels": "x", "removal": "Expert"}])",
              "invalid type: string \"x\", expected a sequence"},
        Fault{"TopLevelObject", R"({"id": "a"})", "invalid type: map, expected a sequence"},
        Fault{"TopLevelNumber", "1", "invalid type: integer `1`, expected a sequence"},
        Fault{"CommaAfterLastRecord", R"([{"id": "a", "list": "Oem", "removal": "Expert"},])",
              "Invalid value"},
        Fault{"ByteOrderMark", "\xEF\xBB\xBF[]", "unexpected byte-order mark"},
        Fault{"TextAfterTheArray", "[] []", "trailing characters"},
        Fault{"ZeroByteAfterTheArray", std::string_view("[]\0", 3), "trailing characters"},
        Fault{"NotUtf8", "[{\"id\": \"caf\xE9\"}]", "Invalid encoding in string"},
        Fault{"Empty", "", "The document is empty"},
        Fault{"Unterminated", R"([{"id": "a")", "Missing a comma or '}' after an object member"}),
    [](const ::testing::TestParamInfo<Fault>& info) { return std::string(info.param.name); });

TEST(CompiledCatalogue, LoadsAndMarksTheCorePackagesUnsafe) {
    const PackageCatalogue catalogue = load_package_catalogue();
    // A lower bound lets the catalogue grow without a change here and still catches one that loads
    // nearly empty.
    EXPECT_GE(catalogue.size(), 30U);
    for (const char* id : {"android", "com.android.systemui", "com.android.phone",
                           "com.android.settings", "com.android.providers.settings"}) {
        // Asserted first because at() throws on a missing id.
        ASSERT_TRUE(catalogue.contains(id)) << id;
        EXPECT_EQ(catalogue.at(id).removal, Removal::Unsafe) << id;
    }
}

// Equal addresses show that a second init neither rebuilds nor moves the shared catalogue, so
// references to it stay valid. The last line compares its content with a fresh load.
TEST(CompiledCatalogue, IsBuiltOnceForTheProcess) {
    init_package_catalogue();
    const PackageCatalogue* first = &package_catalogue();
    init_package_catalogue();
    EXPECT_EQ(first, &package_catalogue());
    EXPECT_EQ(*first, load_package_catalogue());
}

} // namespace
} // namespace core::kvl_lists
