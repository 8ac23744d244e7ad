// Reads a catalogue text with RapidJSON's SAX reader straight from the caller's bytes. The handler
// below holds the record rules; the reader holds the JSON syntax and the UTF-8 check.
#include "core/kvl_lists/catalogue.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <fmt/format.h>
#include <optional>
#include <rapidjson/error/en.h>
#include <rapidjson/memorystream.h>
#include <rapidjson/reader.h>

namespace core::kvl_lists {

namespace {

// The top-level array is the first level; opening one more level than this is a fault.
constexpr std::size_t max_nesting = 127;

// The order counts three times over: it must match field_names, it gives the position of each
// value when a record is written as an array, and it gives the bit of each field in seen_fields_.
enum class Field : std::uint8_t { Id, List, Description, Dependencies, NeededBy, Labels, Removal };
constexpr std::array<std::string_view, 7> field_names{
    "id", "list", "description", "dependencies", "neededBy", "labels", "removal"};
constexpr std::size_t field_count = field_names.size();

std::optional<Field> field_named(std::string_view key) {
    const auto* found = std::find(field_names.begin(), field_names.end(), key);
    if (found == field_names.end()) {
        return std::nullopt;
    }
    return static_cast<Field>(found - field_names.begin());
}

std::string_view field_name(Field field) {
    return field_names.at(static_cast<std::size_t>(field));
}

// The variant whose name (its debug text) is exactly `name`, or the unknown-variant error that
// lists every name in declared order.
template <class Enum, std::size_t Count>
tl::expected<Enum, std::string> read_variant_name(std::string_view name) {
    // Gathers the names passed over, so that after a full round without a match the error can list
    // them all. The enumeration's values must run from 0 to Count - 1 without gaps, since the
    // index is cast to a variant.
    std::string names;
    for (std::size_t index = 0; index < Count; ++index) {
        const auto variant = static_cast<Enum>(index);
        if (debug_text(variant) == name) {
            return variant;
        }
        names += fmt::format("{}`{}`", index == 0 ? "" : ", ", debug_text(variant));
    }
    return tl::unexpected(fmt::format("unknown variant `{}`, expected one of {}", name, names));
}

tl::expected<KvlList, std::string> read_kvl_list_name(std::string_view name) {
    // The count is taken from Unlisted, so Unlisted must stay the last variant; one declared after
    // it would not be recognised.
    return read_variant_name<KvlList, static_cast<std::size_t>(KvlList::Unlisted) + 1>(name);
}

tl::expected<Removal, std::string> read_removal_name(std::string_view name) {
    return read_variant_name<Removal, static_cast<std::size_t>(Removal::Unlisted) + 1>(name);
}

// A scalar as the handler met it, with the wording that a type error shows for it.
struct Scalar {
    // The text of a string is only a view of the reader's buffer and holds good during the
    // callback, so whatever is kept must be copied out of it.
    enum class Kind : std::uint8_t { Null, Other, String } kind;
    std::string other;     // how a number or a boolean is shown, for Kind::Other
    std::string_view text; // the string's content, for Kind::String

    // Built only for an error, so that reading a string costs no formatting.
    std::string shown() const {
        switch (kind) {
        case Kind::Null:
            return "null";
        case Kind::String:
            return fmt::format("string \"{}\"", text);
        case Kind::Other:
            break;
        }
        return other;
    }
};

std::string invalid_type(std::string_view shown, std::string_view expected) {
    return fmt::format("invalid type: {}, expected {}", shown, expected);
}

// Names what a value of the field should have been, for type errors. The optional text fields say
// "a string" although they take null as well.
std::string_view expected_for(Field field) {
    switch (field) {
    case Field::List:
        return "enum KvlList";
    case Field::Removal:
        return "enum Removal";
    case Field::Labels:
        return "a sequence";
    default:
        return "a string";
    }
}

// Turns the reader's callbacks into catalogue records. frames_ is a stack with one entry for each
// open array or object, and slot() reads its top to tell what the next value means. Scalars go
// through scalar(), openings through start() and closings through end(); each either stores
// something and moves the state on, or calls fail(). A callback that returns false stops the
// reader. Records may be objects with named fields or arrays with the seven values in order. Use
// one handler for one parse.
class CatalogueHandler {
public:
    bool Null() { return scalar({Scalar::Kind::Null, {}, {}}); }
    bool Bool(bool value) {
        return scalar({Scalar::Kind::Other, fmt::format("boolean `{}`", value), {}});
    }
    // The reader picks one of the four integer callbacks by sign and size; they all end in the
    // same wording. An integer too large for 64 bits arrives as a Double instead.
    bool Int(int value) { return integer(value); }
    bool Uint(unsigned value) { return integer(value); }
    bool Int64(std::int64_t value) { return integer(value); }
    bool Uint64(std::uint64_t value) { return integer(value); }
    bool Double(double value) {
        return scalar({Scalar::Kind::Other, fmt::format("floating point `{}`", value), {}});
    }
    // Called only when numbers are read as strings, which this reader does not ask for.
    bool RawNumber(const char*, rapidjson::SizeType, bool) { return false; }
    bool String(const char* text, rapidjson::SizeType length, bool) {
        return scalar({Scalar::Kind::String, {}, std::string_view(text, length)});
    }
    bool StartObject() { return start(true); }
    bool StartArray() { return start(false); }
    bool Key(const char* text, rapidjson::SizeType length, bool) {
        return key(std::string_view(text, length));
    }
    bool EndObject(rapidjson::SizeType) { return end(); }
    bool EndArray(rapidjson::SizeType) { return end(); }

    // The text of the fault that made a callback return false, if the handler found one.
    const std::optional<std::string>& fault() const { return fault_; }
    // Whether the reader stopped where an enumeration's object form wants its variant name.
    bool awaits_variant_name() const {
        // True after the opening brace of the object form and before its key. An object that
        // closes at once is caught in end() with the same message.
        return !frames_.empty() && frames_.back().kind == Kind::EnumObject &&
               frames_.back().stage == EnumStage::Name;
    }
    PackageCatalogue take_catalogue() { return std::move(catalogue_); }

private:
    // What an open array or object stands for. Skip covers everything nested inside the value of
    // an unknown key.
    enum class Kind : std::uint8_t {
        Catalogue,
        RecordObject,
        RecordArray,
        Labels,
        EnumObject,
        Skip
    };
    // The object form of an enumeration is a single pair such as {"Oem": null}: Name waits for the
    // key, Unit for the null, and End for the closing brace.
    enum class EnumStage : std::uint8_t { Name, Unit, End };
    // Where the next value goes.
    enum class Slot : std::uint8_t { Root, Record, FieldValue, Label, EnumUnit, Skipped, Extra };

    struct Frame {
        Kind kind;
        Field field = Field::Id; // record object: the key just read; enumeration: its field
        bool skip_value = false; // record object: the key just read is unknown
        std::size_t values = 0;  // record array: the values read so far
        EnumStage stage = EnumStage::Name; // enumeration object form
    };

    template <class Integer> bool integer(Integer value) {
        return scalar({Scalar::Kind::Other, fmt::format("integer `{}`", value), {}});
    }

    bool fail(std::string text) {
        // The text is kept for parse_package_catalogue, because the reader itself reports no more
        // than that it was stopped. The false result lets callers write `return fail(...)`.
        fault_ = std::move(text);
        return false;
    }

    Slot slot() const {
        if (frames_.empty()) {
            // No frame is open before the top-level array, so the next value is the document
            // itself.
            return Slot::Root;
        }
        const Frame& frame = frames_.back();
        switch (frame.kind) {
        case Kind::Catalogue:
            return Slot::Record;
        case Kind::RecordObject:
            return frame.skip_value ? Slot::Skipped : Slot::FieldValue;
        case Kind::RecordArray:
            // In the array form the count of values read so far is also the index of the next
            // field. Seven values fill the record, and an eighth goes to Extra.
            return frame.values < field_count ? Slot::FieldValue : Slot::Extra;
        case Kind::Labels:
            return Slot::Label;
        case Kind::EnumObject:
            return Slot::EnumUnit;
        case Kind::Skip:
            return Slot::Skipped;
        }
        return Slot::Skipped;
    }

    Field current_field() const {
        // Call this only in the FieldValue slot: it needs an open frame, and in the array form a
        // count below seven for the cast to give a real field.
        const Frame& frame = frames_.back();
        return frame.kind == Kind::RecordArray ? static_cast<Field>(frame.values) : frame.field;
    }

    std::string too_long() const {
        // Reported at the first value too many, so the length is given as 8 however many more
        // follow.
        return fmt::format("invalid length {}, expected struct Package with {} elements",
                           field_count + 1, field_count);
    }

    // The value in the current slot is complete.
    bool value_done() {
        // Moves the enclosing frame on, so on a closing bracket it must run after the pop. With no
        // frame left, the top-level array has just closed and there is nothing to move.
        if (!frames_.empty()) {
            Frame& frame = frames_.back();
            if (frame.kind == Kind::RecordObject) {
                // Forgets the unknown key, once its value has been passed over.
                frame.skip_value = false;
            } else if (frame.kind == Kind::RecordArray) {
                ++frame.values;
            } else if (frame.kind == Kind::EnumObject) {
                frame.stage = EnumStage::End;
            }
        }
        return true;
    }

    bool set_variant(Field field, std::string_view name) {
        // Callers come here with List or Removal alone; any other field would be treated as
        // Removal.
        if (field == Field::List) {
            auto list = read_kvl_list_name(name);
            if (!list) {
                return fail(std::move(list.error()));
            }
            record_.list = *list;
        } else {
            auto removal = read_removal_name(name);
            if (!removal) {
                return fail(std::move(removal.error()));
            }
            record_.removal = *removal;
        }
        return true;
    }

    bool field_scalar(Field field, const Scalar& value) {
        const bool is_string = value.kind == Scalar::Kind::String;
        const bool is_null = value.kind == Scalar::Kind::Null;
        switch (field) {
        case Field::Id:
            if (!is_string) {
                return fail(invalid_type(value.shown(), expected_for(field)));
            }
            record_.id = value.text;
            break;
        case Field::Description:
        case Field::Dependencies:
        case Field::NeededBy: {
            if (!is_string && !is_null) {
                return fail(invalid_type(value.shown(), expected_for(field)));
            }
            auto& target = field == Field::Description    ? record_.description
                           : field == Field::Dependencies ? record_.dependencies
                                                          : record_.neededBy;
            // Null clears the field, while an empty string is stored as a present but empty text,
            // so the two stay distinct.
            target = is_null ? std::nullopt : std::optional<std::string>(value.text);
            break;
        }
        case Field::Labels:
            if (!is_null) {
                return fail(invalid_type(value.shown(), expected_for(field)));
            }
            // Null means no labels at all. An array is handled in start(), where [] gives a list
            // that is present but empty.
            record_.labels.reset();
            break;
        case Field::List:
        case Field::Removal:
            if (!is_string) {
                return fail(invalid_type(value.shown(), expected_for(field)));
            }
            if (!set_variant(field, value.text)) {
                return false;
            }
            // For a plain string the variant is set and the field is done. In the object form the
            // variant is set at the key, and value_done follows on the null and again on the
            // closing brace.
            break;
        }
        return value_done();
    }

    bool scalar(const Scalar& value) {
        switch (slot()) {
        case Slot::Root:
            return fail(invalid_type(value.shown(), "a sequence"));
        case Slot::Record:
            return fail(invalid_type(value.shown(), "struct Package"));
        case Slot::Extra:
            return fail(too_long());
        case Slot::Label:
            if (value.kind != Scalar::Kind::String) {
                return fail(invalid_type(value.shown(), "a string"));
            }
            record_.labels->emplace_back(value.text);
            // A list of labels has no count or stage to move on, so value_done is not needed.
            return true;
        case Slot::EnumUnit:
            if (value.kind != Scalar::Kind::Null) {
                return fail(invalid_type(value.shown(), "unit"));
            }
            return value_done();
        case Slot::Skipped:
            return value_done();
        case Slot::FieldValue:
            return field_scalar(current_field(), value);
        }
        return false;
    }

    bool start(bool object) {
        // Tested before anything is pushed, and for skipped values too. The reader descends by
        // calling itself, so this also bounds its use of the call stack: 127 levels may be open,
        // and the 128th is refused.
        if (frames_.size() >= max_nesting) {
            return fail("recursion limit exceeded");
        }
        const std::string_view shown = object ? "map" : "sequence";
        switch (slot()) {
        case Slot::Root:
            if (object) {
                return fail(invalid_type(shown, "a sequence"));
            }
            frames_.push_back({Kind::Catalogue});
            return true;
        case Slot::Record:
            // Clears what the last record left, which was moved into the catalogue. Optional
            // fields that a record object does not mention therefore stay empty.
            record_ = Package{};
            seen_fields_ = 0;
            frames_.push_back({object ? Kind::RecordObject : Kind::RecordArray});
            return true;
        case Slot::Extra:
            return fail(too_long());
        case Slot::Label:
            return fail(invalid_type(shown, "a string"));
        case Slot::EnumUnit:
            return fail(invalid_type(shown, "unit"));
        case Slot::Skipped:
            // Each nested level of an unknown value gets its own frame, so that its closing
            // bracket pops the right one.
            frames_.push_back({Kind::Skip});
            return true;
        case Slot::FieldValue: {
            const Field field = current_field();
            // Labels take an array and the two enumerations take an object. Any other pairing
            // falls through to the type error.
            if (field == Field::Labels && !object) {
                record_.labels.emplace();
                frames_.push_back({Kind::Labels});
                return true;
            }
            if ((field == Field::List || field == Field::Removal) && object) {
                frames_.push_back({Kind::EnumObject, field});
                return true;
            }
            return fail(invalid_type(shown, expected_for(field)));
        }
        }
        return false;
    }

    bool key(std::string_view name) {
        // The reader gives keys only inside an object, so a frame is open. It is a record, an
        // enumeration or a skipped object.
        Frame& frame = frames_.back();
        if (frame.kind == Kind::EnumObject) {
            // The first key moved the stage past Name, so a second one such as in {"Oem": null,
            // "x": null} is refused here.
            if (frame.stage != EnumStage::Name) {
                return fail("invalid length 2, expected map with a single key");
            }
            frame.stage = EnumStage::Unit;
            // The variant is stored before its null has been read. If the value then proves to be
            // something else, the whole parse fails, so the early store does no harm.
            return set_variant(frame.field, name);
        }
        if (frame.kind == Kind::RecordObject) {
            const auto field = field_named(name);
            // An unknown key is accepted, even twice, and its value is skipped whatever its shape.
            frame.skip_value = !field;
            if (field) {
                // One bit for each field: list has the value 1 and so the bit 2, and removal has
                // the value 6 and the bit 64. A second list finds its bit set and is refused.
                const unsigned bit = 1U << static_cast<unsigned>(*field);
                if ((seen_fields_ & bit) != 0) {
                    return fail(fmt::format("duplicate field `{}`", name));
                }
                seen_fields_ |= bit;
                frame.field = *field;
            }
        }
        return true; // the keys of skipped objects
    }

    bool end_record(const Frame& frame) {
        // In the array form all seven values must be there, with null for optional ones left
        // blank. An array of three gives "invalid length 3".
        if (frame.kind == Kind::RecordArray && frame.values < field_count) {
            return fail(fmt::format("invalid length {}, expected struct Package with {} elements",
                                    frame.values, field_count));
        }
        if (frame.kind == Kind::RecordObject) {
            // In the object form just these three are required, and the first one missing in this
            // order is the one named. The other four may be left out.
            for (const Field required : {Field::Id, Field::List, Field::Removal}) {
                if ((seen_fields_ & (1U << static_cast<unsigned>(required))) == 0) {
                    return fail(fmt::format("missing field `{}`", field_name(required)));
                }
            }
        }
        // The key is copied first, because record_ is moved away in the next call. A later record
        // with the same id replaces the earlier one.
        std::string id = record_.id;
        catalogue_.insert_or_assign(std::move(id), std::move(record_));
        return true;
    }

    bool end() {
        const Frame frame = frames_.back();
        // The object closed without a key, as in "list": {}.
        if (frame.kind == Kind::EnumObject && frame.stage == EnumStage::Name) {
            return fail("expected variant identifier");
        }
        if ((frame.kind == Kind::RecordObject || frame.kind == Kind::RecordArray) &&
            !end_record(frame)) {
            return false;
        }
        // The pop comes before value_done, so that the record or array around the closed value is
        // the one moved on. Popping later would change the closed frame and leave a record array's
        // count behind.
        frames_.pop_back();
        return value_done();
    }

    std::vector<Frame> frames_;
    Package record_;
    // Used for record objects alone; record arrays rely on their count of values.
    unsigned seen_fields_ = 0;
    PackageCatalogue catalogue_;
    std::optional<std::string> fault_;
};

// Turns a byte offset into a line and column, both counted from 1. In "[\n  x" the x is at offset
// 4: one line feed lies before it, so the line is 2, and that line starts at offset 2, which gives
// column 3. Columns count bytes, so a non-ASCII character takes up more than one.
std::string at_position(std::string_view text, std::size_t offset, std::string_view what) {
    // A fault at the end of the text may give an offset equal to its size; a larger one is cut
    // back to that.
    offset = std::min(offset, text.size());
    const std::string_view before = text.substr(0, offset);
    const auto line = std::count(before.begin(), before.end(), '\n') + 1;
    const auto line_start = before.rfind('\n');
    const std::size_t column = offset - (line_start == std::string_view::npos ? 0 : line_start + 1);
    return fmt::format("{} at line {} column {}", what, line, column + 1);
}

std::string reader_error(rapidjson::ParseErrorCode code) {
    std::string text = rapidjson::GetParseError_En(code);
    // RapidJSON's messages end in a full stop, which would stand in the middle once the position
    // is added.
    if (!text.empty() && text.back() == '.') {
        text.pop_back();
    }
    return text;
}

bool is_json_white_space(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

} // namespace

tl::expected<PackageCatalogue, std::string> parse_package_catalogue(std::string_view text) {
    // A mark the reader would skip silently; the catalogue text must not carry one.
    if (text.starts_with("\xEF\xBB\xBF")) {
        return tl::unexpected(at_position(text, 0, "unexpected byte-order mark"));
    }
    // The stream is given the length, so the text needs no zero byte at its end, and the bytes
    // must stay in place until the parse is over.
    rapidjson::MemoryStream stream(text.data(), text.size());
    CatalogueHandler handler;
    rapidjson::Reader reader;
    // The first flag makes the reader check the UTF-8 inside strings. The second ends the parse
    // after the top-level value, which leaves the check of what follows to the code below.
    const rapidjson::ParseResult result =
        reader.Parse<rapidjson::kParseValidateEncodingFlag | rapidjson::kParseStopWhenDoneFlag>(
            stream, handler);
    if (result.IsError()) {
        std::string what;
        // Three sources of error text follow: the handler's own fault, the object form of an
        // enumeration whose key is not a string, which the reader notices before the handler is
        // called, and plain JSON errors in the reader's words.
        std::size_t offset = result.Offset();
        if (result.Code() == rapidjson::kParseErrorTermination && handler.fault()) {
            // The reader stops after the token that the handler refused: point at its last byte.
            what = *handler.fault();
            offset = offset == 0 ? 0 : offset - 1;
        } else if (result.Code() == rapidjson::kParseErrorObjectMissName &&
                   handler.awaits_variant_name()) {
            what = "expected variant identifier";
        } else {
            what = reader_error(result.Code());
        }
        return tl::unexpected(at_position(text, offset, what));
    }
    // The number of bytes the reader consumed, which is where the search for leftovers starts. For
    // "[] x" that is 2; the blank is passed over and the fault is reported at column 4.
    const std::size_t rest = stream.Tell();
    const auto* trailing = std::find_if_not(text.begin() + static_cast<std::ptrdiff_t>(rest),
                                            text.end(), is_json_white_space);
    if (trailing != text.end()) {
        return tl::unexpected(at_position(text, static_cast<std::size_t>(trailing - text.begin()),
                                          "trailing characters"));
    }
    // Reached only after the whole text has been accepted, so a caller gets no partial catalogue.
    // The text [] gives an empty one.
    return handler.take_catalogue();
}

} // namespace core::kvl_lists
