/*
 * Builds an XML property list as one string in memory and puts it on disk in save. Each call
 * appends a line, indented by the current depth. Nothing checks the structure: the caller balances
 * begin and end calls and writes a key before each value in a dictionary.
 */
#include "PlistWriter.h"

#include <cstdio>
#include <fstream>

#include "ImageIo.h"

namespace assets {

// Works in a single pass over the input, so the ampersand that starts a replacement is not escaped
// again.
std::string xmlEscape(const std::string& s) {
    std::string out;
    for (char c : s) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    }
    return out;
}

PlistWriter::PlistWriter() {
    _text =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
        "<plist version=\"1.0\">\n";
}

// Two spaces a level. The depth must not fall below zero, as the cast would turn it into a huge
// count.
void PlistWriter::indent() { _text.append(static_cast<size_t>(_depth) * 2, ' '); }

void PlistWriter::beginDict() {
    indent();
    _text += "<dict>\n";
    ++_depth;
}
void PlistWriter::endDict() {
    // Lowered before indenting, so the closing tag lines up with its opening one.
    --_depth;
    indent();
    _text += "</dict>\n";
}
void PlistWriter::beginArray() {
    indent();
    _text += "<array>\n";
    ++_depth;
}
void PlistWriter::endArray() {
    --_depth;
    indent();
    _text += "</array>\n";
}
void PlistWriter::key(const std::string& k) {
    indent();
    _text += "<key>" + xmlEscape(k) + "</key>\n";
}
void PlistWriter::string(const std::string& v) {
    indent();
    _text += "<string>" + xmlEscape(v) + "</string>\n";
}
void PlistWriter::integer(long long v) {
    indent();
    _text += "<integer>" + std::to_string(v) + "</integer>\n";
}
void PlistWriter::real(double v) {
    char buf[64];
    // Six significant digits without trailing zeros: 0.55 stays 0.55, 1234567 becomes 1.23457e+06.
    std::snprintf(buf, sizeof buf, "%.6g", v);
    indent();
    _text += std::string("<real>") + buf + "</real>\n";
}
void PlistWriter::boolean(bool v) {
    indent();
    _text += v ? "<true/>\n" : "<false/>\n";
}

bool PlistWriter::save(const std::string& path) {
    if (!makeParentDirs(path)) return false;
    std::ofstream out(path, std::ios::binary);
    // The closing tag goes only to the file, which leaves the text in memory open for more.
    out << _text << "</plist>\n";
    return static_cast<bool>(out);
}

}  // namespace assets
