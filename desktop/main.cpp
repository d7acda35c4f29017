// Entry of the host program: parse the command line and hand over.
#include <cstdio>
#include <string>
#include <vector>

#include "HostOptions.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    host::CommandLine cl = host::parseCommandLine(args);
    if (!cl.ok()) {
        std::fprintf(stderr, "brambleway: %s\n%s", cl.error.c_str(), host::usageText());
        return 2;
    }
    if (cl.mode == host::CommandLine::Mode::Help) {
        std::fputs(host::usageText(), stdout);
        return 0;
    }
    return 0;
}
