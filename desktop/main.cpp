// Entry of the host program: parse the command line and hand over to the
// game run or the saved-data tool.
#include <cstdio>
#include <string>
#include <vector>

#include "HostOptions.h"
#include "HostRun.h"
#include "LevelHostBridge.h"
#include "SaveTool.h"

int main(int argc, char** argv) {
    InstallLevelHostHooks();
    std::vector<std::string> args(argv + 1, argv + argc);
    host::CommandLine cl = host::parseCommandLine(args);
    if (!cl.ok()) {
        std::fprintf(stderr, "brambleway: %s\n%s", cl.error.c_str(), host::usageText());
        return 2;
    }
    switch (cl.mode) {
        case host::CommandLine::Mode::Help: std::fputs(host::usageText(), stdout); return 0;
        case host::CommandLine::Mode::Save: return host::runSaveCommand(cl.save, stdout, stderr);
        case host::CommandLine::Mode::Run: break;
    }
    return host::runGame(cl.run, stdout, stderr);
}
