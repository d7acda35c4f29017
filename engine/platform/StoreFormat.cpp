/*
 * Turns settings entries into JSON text and back, keeping as much as it can of a damaged text.
 * encode gives each entry its own check and the whole text a closing checksum; entries that are
 * not valid UTF-8 are written as hex. decode accepts a text only when its structure and, in the
 * current version, its checksum and entry checks hold. On the first failure it hands the same text
 * to salvage, which scans it token by token without needing valid JSON and keeps the entries it
 * can still vouch for.
 */
#include "engine/platform/StoreFormat.h"

#include <zlib.h>

#include <cstdint>
#include <deque>
#include <nlohmann/json.hpp>
#include <vector>

namespace engine {

namespace {

using nlohmann::json;

constexpr const char* kFormatMarker = "brambleway-settings";
// encode writes these exact bytes and decode searches for them, so spacing matters as much as the
// name.
constexpr const char* kChecksumLead = "\"checksum\": \"";

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF
// (the same rule the JSON writer applies, so a string that passes is never
// mangled on the way out).
bool isValidUtf8(const std::string& text) {
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    const size_t n = text.size();
    size_t i = 0;
    while (i < n) {
        const unsigned char c = s[i];
        size_t extra = 0;
        uint32_t code = 0;
        // The smallest code point that needs this many bytes; anything lower is an overlong form.
        // The bytes C0 AF give 0x2F, below 0x80, and are refused.
        uint32_t minimum = 0;
        if (c < 0x80) {
            ++i;
            continue;
        } else if ((c & 0xE0) == 0xC0) {
            extra = 1, code = c & 0x1F, minimum = 0x80;
        } else if ((c & 0xF0) == 0xE0) {
            extra = 2, code = c & 0x0F, minimum = 0x800;
        } else if ((c & 0xF8) == 0xF0) {
            extra = 3, code = c & 0x07, minimum = 0x10000;
        } else {
            return false;
        }
        // A sequence cut off by the end of the text is invalid, and the loop below must not read
        // past it.
        if (i + extra >= n) return false;
        for (size_t k = 1; k <= extra; ++k) {
            if ((s[i + k] & 0xC0) != 0x80) return false;
            // Each following byte adds six bits: E2 82 AC starts as 0x2, becomes 0x82, then
            // 0x20AC.
            code = (code << 6) | (s[i + k] & 0x3F);
        }
        if (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
        i += extra + 1;
    }
    return true;
}

std::string toHex(const std::string& bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 2);
    for (unsigned char c : bytes) {
        out.push_back(digits[c >> 4]);
        out.push_back(digits[c & 0x0F]);
    }
    return out;
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// On false, out may already be cleared or partly filled, so callers use it only after true. Both
// letter cases are read, though toHex writes lower case; an empty text is valid and gives empty
// bytes.
bool fromHex(const std::string& hex, std::string& out) {
    if (hex.size() % 2 != 0) return false;
    out.clear();
    out.reserve(hex.size() / 2);
    for (size_t i = 0; i < hex.size(); i += 2) {
        const int high = hexDigit(hex[i]);
        const int low = hexDigit(hex[i + 1]);
        if (high < 0 || low < 0) return false;
        out.push_back(static_cast<char>((high << 4) | low));
    }
    return true;
}

uint32_t crc(const std::string& bytes, uint32_t start = 0) {
    uLong value = start;
    size_t done = 0;
    while (done < bytes.size()) {
        // zlib takes the length as a uInt, which a size_t can exceed, so long input goes in pieces
        // of at most 1 GiB. Passing the running value back in gives the same result as one call
        // over all the bytes.
        const uInt piece = static_cast<uInt>(std::min<size_t>(bytes.size() - done, 1u << 30));
        value = crc32(value, reinterpret_cast<const Bytef*>(bytes.data() + done), piece);
        done += piece;
    }
    return static_cast<uint32_t>(value);
}

// Fills from the last digit backwards and keeps leading zeros, so 0x1A2B gives "00001a2b". The
// fixed width lets checks be compared as plain text.
std::string hex8(uint32_t value) {
    static const char digits[] = "0123456789abcdef";
    std::string out(8, '0');
    for (int i = 7; i >= 0; --i, value >>= 4) out[static_cast<size_t>(i)] = digits[value & 0x0F];
    return out;
}

// The check of one entry: its kind (plain or hex), the key's length, the key
// and the value, so that no two different entries share a check by layout.
std::string entryCheck(char kind, const std::string& key, const std::string& value) {
    // Key "ab" with value "c" is summed as "p2:abc", key "a" with value "bc" as "p1:abc"; without
    // the length both would be the same bytes.
    std::string bytes(1, kind);
    bytes += std::to_string(key.size());
    bytes.push_back(':');
    bytes += key;
    bytes += value;
    return hex8(crc(bytes));
}

std::string quoted(const std::string& text) {
    // Only valid UTF-8 and hex reach here, so the replacement never fires;
    // it is there so that writing can never throw.
    return json(text).dump(-1, ' ', false, json::error_handler_t::replace);
}

// ---- salvage: a forgiving scan of JSON-like text --------------------------

struct Token {
    // A Break matches no pattern in salvage, so a pair is never put together across a line break.
    // End is the default kind, so an empty Token means the text is used up.
    enum class Kind { String, Punct, Literal, Break, End };
    Kind kind = Kind::End;
    char punct = 0;
    std::string text;  // String: decoded; Literal: as written
};

// Reads the text as tokens, one at a time; a line break or anything
// unreadable becomes a Break, after which the scan goes on.
class Lexer {
public:
    // Only a reference is kept, so the text must outlive the lexer.
    explicit Lexer(const std::string& text) : _text(text) {}

    Token next() {
        const size_t n = _text.size();
        while (_i < n && (_text[_i] == ' ' || _text[_i] == '\t' || _text[_i] == '\r')) ++_i;
        if (_i >= n) return {};
        const char c = _text[_i];
        if (c == '"') return string();
        if (c == '{' || c == '}' || c == '[' || c == ']' || c == ':' || c == ',') {
            ++_i;
            return {Token::Kind::Punct, c, {}};
        }
        if (isLiteral(c)) {
            const size_t start = _i;
            while (_i < n && isLiteral(_text[_i])) ++_i;
            return {Token::Kind::Literal, 0, _text.substr(start, _i - start)};
        }
        ++_i;  // a line break, or a byte no JSON token starts with
        return {Token::Kind::Break, 0, {}};
    }

private:
    static bool isLiteral(char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-' || c == '+' ||
               c == '.';
    }

    Token string() {
        const size_t n = _text.size();
        // Looks for the closing quote on the same line. A backslash skips the byte after it as
        // well, so an escaped quote does not end the string.
        size_t end = _i + 1;
        while (end < n && _text[end] != '"' && _text[end] != '\n') end += _text[end] == '\\' ? 2 : 1;
        if (end >= n || _text[end] != '"') {
            // A backslash as the last byte carries end to n + 1, hence the min. Otherwise the scan
            // resumes at the line break, so an unclosed string does not swallow the line after it.
            _i = std::min(end, n);
            return {Token::Kind::Break, 0, {}};
        }
        // The JSON parser decodes the escapes, quotes included. With exceptions off, a bad escape
        // or bad UTF-8 gives a discarded value, which becomes a Break below.
        const json decoded = json::parse(_text.begin() + static_cast<long>(_i),
                                         _text.begin() + static_cast<long>(end) + 1, nullptr, false);
        _i = end + 1;
        if (!decoded.is_string()) return {Token::Kind::Break, 0, {}};
        return {Token::Kind::String, 0, decoded.get<std::string>()};
    }

    const std::string& _text;
    size_t _i = 0;
};

// The few tokens ahead of the scan.
class TokenWindow {
public:
    explicit TokenWindow(const std::string& text) : _lexer(text) {}
    // Reads tokens only as far as asked; past the end the lexer keeps answering End, so any k is
    // valid. Appending to a deque leaves references to its elements valid, so a returned token can
    // be used until it is dropped.
    const Token& at(size_t k) {
        while (_ahead.size() <= k) _ahead.push_back(_lexer.next());
        return _ahead[k];
    }
    void drop(size_t k) {
        for (size_t i = 0; i < k && !_ahead.empty(); ++i) _ahead.pop_front();
    }

private:
    Lexer _lexer;
    std::deque<Token> _ahead;
};

}  // namespace

std::string StoreFormat::encode(const Entries& entries) {
    std::string plain;
    std::string hex;
    for (const auto& [key, value] : entries) {
        // One bad string, key or value, sends the whole entry to the hex section, since decode
        // treats both halves of an entry alike.
        if (isValidUtf8(key) && isValidUtf8(value)) {
            plain += plain.empty() ? "\n" : ",\n";
            // One entry per line, such as "a": ["b", "<check>"], so that damage to one line leaves
            // the others readable for salvage.
            plain += quoted(key) + ": [" + quoted(value) + ", \"" + entryCheck('p', key, value) + "\"]";
        } else {
            hex += hex.empty() ? "\n" : ",\n";
            // The check covers the raw bytes, not their hex spelling, so a reader must undo the
            // hex before comparing.
            hex += quoted(toHex(key)) + ": [" + quoted(toHex(value)) + ", \"" + entryCheck('h', key, value) + "\"]";
        }
    }
    std::string body = std::string("{\"format\": \"") + kFormatMarker + "\", \"version\": " + std::to_string(kVersion) +
                       ",\n\"entries\": {" + plain + "\n},\n\"hexEntries\": {" + hex + "\n},\n";
    // The checksum covers everything before its own line, including the line break that ends the
    // body.
    return body + kChecksumLead + hex8(crc(body)) + "\"}\n";
}

StoreFormat::Reading StoreFormat::decode(const std::string& text) {
    Reading r;
    // Entries already read by decode are replaced by what salvage finds, so a failure halfway
    // through leaves no unchecked mix.
    auto damaged = [&](const std::string& why) {
        r.good = false;
        r.problem = why;
        r.entries = salvage(text);
        return r;
    };
    const json store = json::parse(text, nullptr, false);
    if (store.is_discarded()) return damaged("not valid JSON (damaged or truncated)");
    if (!store.is_object()) return damaged("not a JSON object");
    const auto format = store.find("format");
    if (format == store.end() || !format->is_string() || format->get<std::string>() != kFormatMarker)
        return damaged("without the settings format marker (foreign or damaged)");
    const auto version = store.find("version");
    if (version == store.end() || !version->is_number_integer()) return damaged("without a format version");
    const long long v = version->get<long long>();
    if (v != 1 && v != kVersion) return damaged("of an unknown format version " + std::to_string(v));
    if (v == kVersion) {
        // The leading line break ties the match to the start of a line; inside a JSON string a
        // line break is escaped, so no stored value can look like this.
        const size_t at = text.rfind(std::string("\n") + kChecksumLead);
        // Keeps the line break at position at, so that body is the same bytes encode summed. The
        // rest must then match exactly, and even one extra byte at the end fails.
        const std::string body = at == std::string::npos ? std::string() : text.substr(0, at + 1);
        if (at == std::string::npos || text.compare(at + 1, std::string::npos,
                                                    std::string(kChecksumLead) + hex8(crc(body)) + "\"}\n") != 0)
            return damaged("failing its checksum");
    }
    for (const char* section : {"entries", "hexEntries"}) {
        const bool isHex = section[0] == 'h';
        const auto found = store.find(section);
        if (found == store.end()) {
            // The hex section may be absent; the plain one may not.
            if (isHex) continue;
            return damaged("without its entries");
        }
        if (!found->is_object()) return damaged(std::string("with ") + section + " that is not an object");
        for (const auto& item : found->items()) {
            std::string key = item.key();
            std::string value;
            const json& held = item.value();
            // Version 1 holds a bare string, the current version a pair of value and check; a
            // shape from the other version counts as damage.
            if (v == 1 && held.is_string()) {
                value = held.get<std::string>();
            } else if (v == kVersion && held.is_array() && held.size() == 2 && held[0].is_string() &&
                       held[1].is_string()) {
                value = held[0].get<std::string>();
            } else {
                return damaged("with an entry of the wrong shape: " + key);
            }
            if (isHex) {
                std::string rawKey;
                std::string rawValue;
                if (!fromHex(key, rawKey) || !fromHex(value, rawValue)) return damaged("with a hex entry that is not hex");
                key = std::move(rawKey);
                value = std::move(rawValue);
            }
            // The version test comes first because a version 1 value is a bare string, and
            // indexing that would throw.
            if (v == kVersion && held[1].get<std::string>() != entryCheck(isHex ? 'h' : 'p', key, value))
                return damaged("with an entry failing its check");
            r.entries[key] = value;
        }
    }
    r.good = true;
    return r;
}

// Collects everything shaped like an entry first and judges it afterwards, because the version
// that decides how to treat unchecked pairs may come last in the text.
StoreFormat::Entries StoreFormat::salvage(const std::string& text) {
    using K = Token::Kind;
    TokenWindow t(text);
    auto is = [&](size_t k, K kind, char punct = 0) {
        const Token& token = t.at(k);
        return token.kind == kind && (!punct || token.punct == punct);
    };
    struct Candidate {
        std::string section;
        std::string key;
        std::string value;
        std::string check;  // empty: a version 1 pair
    };
    std::vector<Candidate> found;
    std::string section;
    long long version = 0;
    // Each pass drops at least one token, so the scan ends on any input.
    while (!is(0, K::End)) {
        if (is(0, K::String) && is(1, K::Punct, ':')) {
            // A name followed by an opening brace starts a section; later pairs belong to it until
            // a closing brace.
            if (is(2, K::Punct, '{')) {
                section = t.at(0).text;
                t.drop(3);
                continue;
            }
            if (is(2, K::Literal) && t.at(0).text == "version") {
                version = std::strtoll(t.at(2).text.c_str(), nullptr, 10);
                t.drop(3);
                continue;
            }
            // The format and checksum pairs also match here, but in an intact layout they lie
            // outside both sections and are left out below.
            if (is(2, K::String)) {
                found.push_back({section, t.at(0).text, t.at(2).text, ""});
                t.drop(3);
                continue;
            }
            // The checked form is seven tokens, as in "a": ["b", "c"]: key, colon, bracket, value,
            // comma, check, bracket.
            if (is(2, K::Punct, '[') && is(3, K::String) && is(4, K::Punct, ',') && is(5, K::String) &&
                is(6, K::Punct, ']')) {
                found.push_back({section, t.at(0).text, t.at(3).text, t.at(5).text});
                t.drop(7);
                continue;
            }
        }
        if (is(0, K::Punct, '}')) section.clear();
        t.drop(1);
    }
    // Pairs without checks are trusted only in a store of the earlier format;
    // its builds wrote the version last, so a cut one may not name it.
    bool anyChecked = false;
    for (const Candidate& c : found) anyChecked = anyChecked || !c.check.empty();
    // Version 0 means that none was read. A single checked pair then shows the current format, and
    // pairs without a check are dropped.
    const bool earlierFormat = version == 1 || (version == 0 && !anyChecked);
    Entries entries;
    for (const Candidate& c : found) {
        std::string key;
        std::string value;
        if (!c.check.empty()) {
            // A check names its own kind, whichever section the line seems to be in.
            if (c.check == entryCheck('p', c.key, c.value)) {
                // When a key turns up more than once, the last accepted pair wins.
                entries[c.key] = c.value;
            } else if (fromHex(c.key, key) && fromHex(c.value, value) && c.check == entryCheck('h', key, value)) {
                entries[key] = value;
            }
        } else if (earlierFormat && c.section == "entries") {
            entries[c.key] = c.value;
        } else if (earlierFormat && c.section == "hexEntries" && fromHex(c.key, key) && fromHex(c.value, value)) {
            entries[key] = value;
        }
    }
    // May be empty, when nothing in the text could be confirmed.
    return entries;
}

}  // namespace engine
