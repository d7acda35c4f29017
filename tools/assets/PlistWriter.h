// A small writer for XML property lists, the format of the atlases, the
// particle files and "Data/ListOfAtlases.plist".
#pragma once

#include <string>

namespace assets {

class PlistWriter {
public:
    PlistWriter();
    void beginDict();
    void endDict();
    void beginArray();
    void endArray();
    void key(const std::string& k);
    void string(const std::string& v);
    void integer(long long v);
    void real(double v);
    void boolean(bool v);
    // Finishes the document and writes it; false when the file cannot be written.
    bool save(const std::string& path);

private:
    void indent();
    std::string _text;
    int _depth = 0;
};

std::string xmlEscape(const std::string& s);

}  // namespace assets
