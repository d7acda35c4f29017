/*
 * Turns the JSON catalogue into flat lists of concrete items and answers name lookups on them.
 * load parses the document and sends the entries of its asset sections through expand, which uses
 * formatName to number the families. matchesPattern goes the other way, testing a finished name
 * against a pattern, and shares the placeholder test with formatName so that both accept the same
 * markers.
 */
#include "Catalogue.h"

#include <cctype>
#include <fstream>

namespace assets {

namespace {

using nlohmann::json;

bool isPlaceholder(const std::string& s, size_t i) {
    return s[i] == '%' && i + 1 < s.size() && (s[i + 1] == 'd' || s[i + 1] == 'i');
}

// Expands one catalogue entry into its concrete items.
void expand(const json& entry, std::vector<Item>& out) {
    // Holds what all items of the entry share; each branch below copies it and fills in the name
    // and numbering.
    Item base;
    base.params = entry;
    const std::string pattern = entry.value("name", "");
    base.art = entry.value("art", "");
    if (entry.contains("size") && entry["size"].is_array() && entry["size"].size() == 2) {
        base.width = entry["size"][0].get<int>();
        base.height = entry["size"][1].get<int>();
    }
    // Two ranges win over "from" when an entry has both. [[1,2],[0,3]] yields 2 * 4 = 8 items,
    // each with first 0 and count 4, because those two fields describe the second range only.
    if (entry.contains("ranges")) {
        const json& r = entry["ranges"];
        const int a0 = r[0][0], a1 = r[0][1], b0 = r[1][0], b1 = r[1][1];
        for (int a = a0; a <= a1; ++a) {
            for (int b = b0; b <= b1; ++b) {
                Item it = base;
                it.name = formatName(pattern, {a, b});
                it.index = a;
                it.index2 = b;
                it.first = b0;
                it.count = b1 - b0 + 1;
                out.push_back(it);
            }
        }
    } else if (entry.contains("from")) {
        const int from = entry["from"], to = entry["to"];
        // Both ends are included, and a "from" above "to" yields no items.
        for (int i = from; i <= to; ++i) {
            Item it = base;
            it.name = formatName(pattern, {i});
            it.index = i;
            it.first = from;
            it.count = to - from + 1;
            // Replaces the width taken from "size" and leaves the height. The list is indexed from
            // the start of the family: with "from" 3, number 5 reads widths[2].
            if (entry.contains("widths")) it.width = entry["widths"][i - from].get<int>();
            out.push_back(it);
        }
    } else {
        Item it = base;
        it.name = pattern;
        it.index = entry.value("index", 1);
        it.first = 1;
        it.count = entry.value("count", 1);
        out.push_back(it);
    }
}

// A section missing from the document simply adds nothing.
void expandAll(const json& doc, const char* key, std::vector<Item>& out) {
    if (!doc.contains(key)) return;
    for (const json& e : doc[key]) expand(e, out);
}

}  // namespace

// Numbers are written without zero padding, so "Water_%d_%d.png" with {2,5} gives "Water_2_5.png".
// Placeholders left over once the numbers run out are copied as they stand.
std::string formatName(const std::string& pattern, const std::vector<int>& numbers) {
    std::string out;
    size_t next = 0;
    for (size_t i = 0; i < pattern.size(); ++i) {
        if (isPlaceholder(pattern, i) && next < numbers.size()) {
            out += std::to_string(numbers[next++]);
            ++i;
        } else {
            out += pattern[i];
        }
    }
    return out;
}

// Walks both strings together. A placeholder takes the whole run of digits and never gives any
// back, so "Walk%d.png" accepts "Walk12.png" but not "Walk.png".
bool matchesPattern(const std::string& pattern, const std::string& name) {
    size_t p = 0, n = 0;
    while (p < pattern.size()) {
        if (isPlaceholder(pattern, p)) {
            size_t digits = 0;
            while (n + digits < name.size() && std::isdigit(static_cast<unsigned char>(name[n + digits]))) ++digits;
            if (digits == 0) return false;
            n += digits;
            p += 2;
        } else {
            if (n >= name.size() || name[n] != pattern[p]) return false;
            ++n;
            ++p;
        }
    }
    // Leftover characters mean no match: "Walk3.png.bak" fails here.
    return n == name.size();
}

bool Catalogue::load(const std::string& path, std::string& error) {
    std::ifstream in(path);
    if (!in) {
        error = "cannot open " + path;
        return false;
    }
    // The false argument turns off parse exceptions; bad input comes back as a discarded value,
    // tested next.
    json doc = json::parse(in, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        error = "malformed JSON in " + path;
        return false;
    }
    try {
        // "atlases" is required, as at() throws without it. Lists are appended to, and entries
        // read before a failure stay in place.
        for (const json& a : doc.at("atlases")) {
            Atlas atlas;
            atlas.plist = a.at("plist").get<std::string>();
            atlas.page = atlas.plist.substr(0, atlas.plist.rfind('.')) + ".png";
            atlas.preload = a.value("preload", false);
            for (const json& f : a.at("frames")) expand(f, atlas.frames);
            atlases.push_back(std::move(atlas));
        }
        expandAll(doc, "pictures", pictures);
        expandAll(doc, "fonts", fonts);
        expandAll(doc, "ttf", ttfs);
        expandAll(doc, "particles", particles);
        expandAll(doc, "skeletons", skeletons);
        expandAll(doc, "sounds", sounds);
        expandAll(doc, "music", music);
        expandAll(doc, "levels", levels);
        if (doc.contains("removedOnly")) removedOnly = doc["removedOnly"].get<std::vector<std::string>>();
        listOfAtlases = doc.value("listOfAtlases", "Data/ListOfAtlases.plist");
        worldMap = doc.value("worldMap", json::object());
    } catch (const json::exception& e) {
        error = std::string("bad catalogue entry: ") + e.what();
        return false;
    }
    return true;
}

// The first match in catalogue order wins. The returned pointers refer into atlases and hold only
// while those vectors are unchanged; atlasOut is left untouched when nothing matches.
const Item* Catalogue::findFrame(const std::string& name, const Atlas** atlasOut) const {
    for (const Atlas& a : atlases) {
        for (const Item& f : a.frames) {
            if (f.name == name) {
                if (atlasOut) *atlasOut = &a;
                return &f;
            }
        }
    }
    return nullptr;
}

}  // namespace assets
