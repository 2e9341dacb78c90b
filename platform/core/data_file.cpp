/*
 * Parses JSON text and reads typed, range-checked values out of the resulting tree. Failures
 * travel in two ways: the parsing functions return false and fill `error`, while the field readers
 * end in Fail, which throws, so their callers need the catch that ReadDataText wraps around them.
 * A loader normally parses first, checks an object's members, then pulls out single fields,
 * passing down `where` so that a message can name the entry. The object and list readers hand back
 * references into the parsed document, which must outlive them.
 */
#include "platform/core/data_file.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/core/log.hpp"
#include "platform/core/text_file.hpp"

namespace fs::data {

namespace {
// `where` and `key` joined as the name of a field: "camera" + "smooth" is "camera.smooth"; a field of
// the top level ("" or "(top)") is "(top).key".
std::string FieldName(const std::string& where, std::string_view key) {
    return (where.empty() ? std::string("(top)") : where) + "." + std::string(key);
}
}  // namespace

std::string LineColumn(const std::string& text, std::size_t byte) {
    std::size_t line = 1, column = 1;
    // An offset past the end, as when the text stops too early, is clamped to just after the last
    // character.
    const std::size_t end = std::min(byte, text.size());
    for (std::size_t i = 0; i < end; ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
            ++column;  // a character, not a continuation byte of one
        }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

// The library's message carries its own position before the first ": " that follows "parse error";
// cutting there leaves the reason alone. If either marker is absent the message is kept whole.
std::string SyntaxError(const std::string& text, const Json::parse_error& e) {
    std::string why = e.what();
    // Keep the reason only: the place is given from the byte the parser stopped at (counted from 1).
    if (auto at = why.find("parse error"); at != std::string::npos)
        if (auto colon = why.find(": ", at); colon != std::string::npos) why = why.substr(colon + 2);
    // The parser's count from 1 becomes an offset from 0; a count of 0 stays 0, since subtracting
    // would wrap to a huge unsigned value.
    return LineColumn(text, e.byte > 0 ? e.byte - 1 : 0) + ": not valid JSON: " + why;
}

// Cuts the library's bracketed prefix, then takes the number between the single quotes, such as
// 1e999, and searches the text for it to get a position. `why` is taken by value because it is
// trimmed here.
std::string NumberOverflow(const std::string& text, std::string why) {
    if (auto at = why.find("] "); at != std::string::npos) why = why.substr(at + 2);
    std::string literal;
    if (auto open = why.find('\''); open != std::string::npos)
        if (auto close = why.find('\'', open + 1); close != std::string::npos) literal = why.substr(open + 1, close - open - 1);
    return LineColumn(text, FindJsonNumber(text, literal)) + ": not valid JSON: " + why;
}

bool ParseJsonText(const std::string& text, const std::string& path, Json& out, std::string& error) {
    try {
        // A throwing parse never reaches the assignment, so `out` keeps its old value on failure.
        out = Json::parse(text);
    } catch (const Json::parse_error& e) {
        error = path + ": " + SyntaxError(text, e);
        return false;
    } catch (const Json::out_of_range& e) {
        // A number too large for a double ("1e999"): the parser names it but not where it is.
        error = path + ": " + NumberOverflow(text, e.what());
        return false;
    }
    return true;
}

bool ParseJsonObject(const std::string& text, const std::string& path, Json& out, std::string& error) {
    // Parsed into a local first, so `out` changes only once the text has proved to be an object.
    Json doc;
    if (!ParseJsonText(text, path, doc, error)) return false;
    if (!doc.is_object()) {
        error = path + ": not a JSON object";
        return false;
    }
    out = std::move(doc);
    return true;
}

bool ReadJsonObject(const std::string& path, Json& out, std::string& error) {
    std::string text;
    if (!ReadTextFile(path, text, error)) return false;
    return ParseJsonObject(text, path, out, error);
}

std::optional<Color> ParseHexColor(std::string_view text) {
    const std::string s(text);
    unsigned r = 0, g = 0, b = 0, a = 255;
    // The length is checked as well because sscanf ignores whatever follows its last match:
    // "#2a33501" would otherwise pass as six digits. "#2a3350" gives 42, 51, 80 and keeps the
    // alpha of 255.
    const bool ok = (s.size() == 7 && std::sscanf(s.c_str(), "#%02x%02x%02x", &r, &g, &b) == 3) ||
                    (s.size() == 9 && std::sscanf(s.c_str(), "#%02x%02x%02x%02x", &r, &g, &b, &a) == 4);
    if (!ok) return std::nullopt;
    return Color(Color32(static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(g), static_cast<std::uint8_t>(b),
                         static_cast<std::uint8_t>(a)));
}

// Names and values quoted from the file may hold line breaks: the message stays one line.
void Fail(const std::string& where, const std::string& what) { throw DataError(OneLine(where + ": " + what)); }


std::string Num(float v) {
    char buf[32];
    // %g keeps six significant digits, so 0.1f prints as 0.1 although its value as a double is
    // slightly larger.
    std::snprintf(buf, sizeof buf, "%g", static_cast<double>(v));
    return buf;
}

// An empty object passes: this refuses extra fields but does not notice absent ones, which is left
// to Required.
void OnlyKnown(const Json& obj, std::initializer_list<const char*> known, const std::string& where) {
    if (!obj.is_object()) Fail(where, "should be an object");
    for (auto it = obj.begin(); it != obj.end(); ++it) {
        bool found = false;
        for (const char* k : known) found = found || it.key() == k;
        if (!found) Fail(FieldName(where, it.key()), "is not a known field");
    }
}

const Json& ReadObject(const Json& v, const std::string& where, std::initializer_list<const char*> known) {
    OnlyKnown(v, known, where);
    return v;
}

const Json& Required(const Json& obj, const char* key, const std::string& where) {
    // Must come before the lookup: operator[] on a const object has undefined behaviour for an
    // absent key.
    if (!obj.contains(key)) Fail(FieldName(where, key), "is missing");
    return obj[key];
}

// A member whose value is null still counts as present, so the Opt readers pass it on to be
// refused rather than treating it as left out.
const Json* Find(const Json& obj, const char* key) {
    auto it = obj.find(key);
    return it == obj.end() ? nullptr : &*it;
}

const Json& ReadList(const Json& v, const std::string& where, std::size_t least, std::size_t most) {
    if (!v.is_array()) Fail(where, "should be a list");
    if (v.size() < least || v.size() > most)
        Fail(where, "should list " + std::to_string(least) + " to " + std::to_string(most) + " entries (has " + std::to_string(v.size()) + ")");
    return v;
}

const Json& ReadTable(const Json& v, const std::string& where, std::size_t least, std::size_t most, const std::string& what) {
    if (!v.is_object() || v.size() < least || v.size() > most)
        Fail(where, "should name " + std::to_string(least) + " to " + std::to_string(most) + " " + what);
    return v;
}

float ReadNumber(const Json& v, const std::string& where, float lo, float hi) {
    if (!v.is_number()) Fail(where, "should be a number");
    // Judged before narrowing: 1e39 would become an infinity as a float.
    const double d = v.get<double>();
    if (!std::isfinite(d)) Fail(where, "should be a finite number");
    // Both bounds are inclusive.
    if (!(d >= lo && d <= hi)) {
        char shown[40];
        // Printed from the double rather than through Num, whose float parameter could not hold a
        // value like 1e39.
        std::snprintf(shown, sizeof shown, "%g", d);
        Fail(where, "should be within " + Num(lo) + ".." + Num(hi) + " (is " + shown + ")");
    }
    return static_cast<float>(d);
}

int ReadInt(const Json& v, const std::string& where, int lo, int hi) {
    const std::string range = "should be within " + std::to_string(lo) + ".." + std::to_string(hi);
    // The test goes by how the number was parsed, so 3.0 is refused even though its fraction is
    // zero.
    if (!v.is_number_integer()) Fail(where, "should be a whole number");
    // The parser stores non-negative integers as unsigned. Reading 18446744073709551615 as a
    // signed value could turn it into -1, which a range with a negative `lo` would accept.
    if (v.is_number_unsigned()) {
        const auto n = v.get<unsigned long long>();
        // The signs of the bounds are tested before the casts, since a negative bound cast to
        // unsigned becomes enormous. With 1..10, a 0 fails on the last test; with -5..10 it
        // passes, as no unsigned value can lie below a negative `lo`.
        if (hi < 0 || n > static_cast<unsigned long long>(hi) || (lo > 0 && n < static_cast<unsigned long long>(lo))) Fail(where, range);
        return static_cast<int>(n);
    }
    const long long n = v.get<long long>();
    if (n < lo || n > hi) Fail(where, range);
    return static_cast<int>(n);
}

bool ReadFlag(const Json& v, const std::string& where) {
    if (!v.is_boolean()) Fail(where, "should be true or false");
    return v.get<bool>();
}

std::string ReadText(const Json& v, const std::string& where) {
    if (!v.is_string()) Fail(where, "should be a text");
    return v.get<std::string>();
}

std::string ReadName(const Json& v, const std::string& where) {
    if (!v.is_string() || v.get<std::string>().empty()) Fail(where, "should be a non-empty text");
    return v.get<std::string>();
}

// The match is exact, including case. On failure the words are joined for the message, with "or"
// before the last: "a", "b" or "c".
std::string ReadChoice(const Json& v, const std::string& where, std::initializer_list<const char*> choices) {
    if (v.is_string())
        for (const char* c : choices)
            if (v.get<std::string>() == c) return c;
    std::string listed;
    std::size_t i = 0;
    for (const char* c : choices) {
        if (i > 0) listed += i + 1 == choices.size() ? " or " : ", ";
        listed += std::string("\"") + c + "\"";
        ++i;
    }
    // No return is needed after this, because Fail is declared noreturn.
    Fail(where, "should be " + listed);
}

Color ReadColor(const Json& v, const std::string& where) {
    // A value that is not a string takes the same path as a malformed colour, so both get one
    // message.
    auto c = v.is_string() ? ParseHexColor(v.get<std::string>()) : std::nullopt;
    if (!c) Fail(where, "should be a colour like \"#2a3350\"");
    return *c;
}

Vector2 ReadPoint(const Json& v, const std::string& where, Vector2 lo, Vector2 hi) {
    if (!v.is_array() || v.size() != 2) Fail(where, "should be a point [x, y]");
    // Each coordinate has its own range and its own name in a message, such as "pos[1]"; braces
    // evaluate left to right, so a bad x is reported before a bad y.
    return {ReadNumber(v[0], where + "[0]", lo.x, hi.x), ReadNumber(v[1], where + "[1]", lo.y, hi.y)};
}

// Only absence gives nothing. A value that is present but wrong still throws, so a caller's
// default cannot hide a mistake in the file.
std::optional<float> OptNumber(const Json& obj, const char* key, const std::string& where, float lo, float hi) {
    const Json* v = Find(obj, key);
    if (!v) return std::nullopt;
    return ReadNumber(*v, FieldName(where, key), lo, hi);
}

std::optional<int> OptInt(const Json& obj, const char* key, const std::string& where, int lo, int hi) {
    const Json* v = Find(obj, key);
    if (!v) return std::nullopt;
    return ReadInt(*v, FieldName(where, key), lo, hi);
}

std::optional<bool> OptFlag(const Json& obj, const char* key, const std::string& where) {
    const Json* v = Find(obj, key);
    if (!v) return std::nullopt;
    return ReadFlag(*v, FieldName(where, key));
}

std::optional<std::string> OptText(const Json& obj, const char* key, const std::string& where) {
    const Json* v = Find(obj, key);
    if (!v) return std::nullopt;
    return ReadText(*v, FieldName(where, key));
}

std::optional<Color> OptColor(const Json& obj, const char* key, const std::string& where) {
    const Json* v = Find(obj, key);
    if (!v) return std::nullopt;
    return ReadColor(*v, FieldName(where, key));
}

}  // namespace fs::data
