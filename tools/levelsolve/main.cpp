// levelsolve: looks for cheap wins of a level by playing it headless with
// every single icon of its dock, and then every pair, dropped on a grid of
// platform tops. See kUsage and tools/levelsolve/README.md.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "levelsolve/LevelSolve.h"

namespace fs = std::filesystem;
using levelsolve::DropPoint;

namespace {

const char* const kUsage =
    "usage: levelsolve [options] MAP\n"
    "\n"
    "Plays MAP (a .tmx file, or a name in the asset pack such as World/World_1/level_1_3.tmx)\n"
    "headless, one brambleway run per candidate, and reports every win with fewer actions than\n"
    "the map's LimitAction, or than the shipped solution's when one is given.\n"
    "\n"
    "  --game PATH        the brambleway program (default: ../desktop/brambleway beside this tool)\n"
    "  --resources DIR    the asset pack (default: the game's own; also where MAP names are looked up)\n"
    "  -j N               runs at once (default: the machine's cores)\n"
    "  --grid N           drop points every N px (default 32)\n"
    "  --shipped N        the shipped solution's action count\n"
    "  --shipped-scenario FILE   ... or its scenario (its place lines are counted)\n"
    "  --singles-only     skip the pair stage\n"
    "  --all-wins         report every win, whatever its action count\n"
    "  --max-seconds S    level time after which an undecided run is stopped (default: three\n"
    "                     times the map's LimitTime and 30 s more, or the level's 600 s clock)\n"
    "  --timeout SECONDS  wall time a run may take before it counts as hung (default 60)\n"
    "\n"
    "Candidates: the idle run; every dock icon alone at every drop point; then every pair. A drop\n"
    "point is a top of a piece with CanDropIcon, x on the grid strictly inside the piece (a drill\n"
    "40 px inside a diggable piece), on the first piece the game's drag would find there. Icons\n"
    "are dropped 2 s into the level (after the start move and a pinch out to the whole level),\n"
    "so an icon behind the hero by then is never taken.\n"
    "\n"
    "Pruning (loses no win): a lying icon does nothing until the hero's centre comes within\n"
    "12.8 px of it, and the game is deterministic. So a run with icon A at p is the idle run\n"
    "until he takes A; a single that is off the idle run's path plays exactly as the idle run and\n"
    "is skipped. In a pair, the icon taken first lies on the idle path, and the second lies on the\n"
    "path of the run with the first alone, after he came near the first (one he meets before is\n"
    "taken first: that is the other order): only those pairs run. The path is every frame of\n"
    "--trace, with a 48 px margin; icons on falling pieces ride along and are never pruned.\n"
    "\n"
    "Limits: every icon is dropped at the start, also those whose timing matters (stop, walk,\n"
    "defence): a win that needs one dropped later, or right onto the hero, is not found. Two\n"
    "icons that the game will not lay side by side (under 0.7 icon widths apart) are not paired,\n"
    "nor an icon that wins alone (the pair is never the cheaper win). Pairs run only when a\n"
    "two-action win would be reported (LimitAction or the shipped count above 2, or --all-wins).\n"
    "A map larger than the view at zoom 1 may have points off screen: those drops are refused\n"
    "and counted. A win slower than --max-seconds is not found.\n"
    "\n"
    "Output: one line per win, one per crashed or hung run, and a summary line; a long stage\n"
    "tells its progress on standard error every ten seconds. Exit status 0;\n"
    "2 when the map or the program is missing, or the options are bad.\n";

// main fills this, makes the game and map paths absolute and settles `jobs` before it builds the
// Runner, which keeps a reference. A `jobs` of 0 means one per core; an empty `resources` leaves
// that option off the game's command line.
struct Options {
    std::string game;
    std::string resources;
    std::string map;
    int jobs = 0;
    int grid = 32;
    int shipped = 0;
    bool pairs = true;
    bool allWins = false;
    int timeout = 60;
    int maxSeconds = 0;   // 0: from the level's LimitTime
};

// One run to make and what came of it. The result can be judged only when `capped` is false and
// `failure` is empty; main sorts by these two before it looks at the outcome.
struct Candidate {
    std::vector<DropPoint> drops;
    bool trace = false;   // keep the hero's path
    bool capped = false;  // still undecided when stopped at the time cap
    levelsolve::RunResult result;
    std::string failure;   // "crashed ...", "timed out", "refused ..." when the run tells nothing
};

// Besides serving the report, this text is the key by which the pair stage knows a drop again, so
// it must keep naming the icon, x and y.
std::string Describe(const std::vector<DropPoint>& drops) {
    if (drops.empty()) return "no icon";
    std::ostringstream out;
    for (size_t i = 0; i < drops.size(); ++i) {
        if (i) out << " + ";
        out << levelsolve::IconName(drops[i].code) << " (" << drops[i].x << ", " << drops[i].y << ")";
    }
    return out.str();
}

// A file that cannot be opened gives empty text rather than an error.
std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Set by SIGINT / SIGTERM: the runs in flight are killed and the scratch
// folder goes.
volatile sig_atomic_t g_stop = 0;
// Does no more than set the flag, as a signal handler may do little else. Run sees it between
// polls and kills the games, and main removes the folder.
void OnStop(int) { g_stop = 1; }

// Runs the candidates, `jobs` at a time, each in a fresh save folder, reading
// each run's trace as it comes: a run still undecided past `capFrames` is
// stopped there (it wins nothing in time), one past the wall-clock timeout is
// killed as hung.
class Runner {
public:
    Runner(const Options& options, const fs::path& scratch, int capFrames)
        : _options(options), _scratch(scratch), _capFrames(capFrames) {}

    // False when stopped by a signal.
    bool Run(std::vector<Candidate>& candidates) {
        // Each entry points into `candidates`, so that vector must not be resized while Run is
        // busy.
        std::vector<Live> live;
        size_t next = 0, done = 0;
        auto told = std::chrono::steady_clock::now();
        while ((next < candidates.size() || !live.empty()) && !g_stop) {
            // A long stage says how far it has come, every ten seconds.
            if (std::chrono::steady_clock::now() - told > std::chrono::seconds(10)) {
                told = std::chrono::steady_clock::now();
                std::fprintf(stderr, "levelsolve: %zu of %zu runs done\n", done, candidates.size());
            }
            // Tops the running games up to the job count, so a finished run is replaced on the
            // next turn of the loop.
            while (next < candidates.size() && live.size() < static_cast<size_t>(_options.jobs)) {
                Live run(candidates[next], next);
                if (Start(run)) live.push_back(std::move(run));
                else candidates[next].failure = "crashed (could not start the game)";
                ++next;
            }
            std::vector<pollfd> fds;
            for (const Live& run : live) fds.push_back({run.fd, POLLIN, 0});
            // Waits at most 20 ms, so timeouts and g_stop are looked at even when no game writes.
            // The return value is not needed: Pump's reads do not block and find out for
            // themselves.
            poll(fds.data(), fds.size(), 20);
            for (size_t i = 0; i < live.size();) {
                if (Pump(live[i])) {
                    Finish(live[i]);
                    ++done;
                    live.erase(live.begin() + static_cast<long>(i));
                } else {
                    ++i;
                }
            }
        }
        // Runs are left here only after a signal. Waiting for each one makes sure it no longer
        // writes when the scratch folder is removed.
        for (Live& run : live) {
            kill(run.pid, SIGKILL);
            close(run.fd);
            waitpid(run.pid, nullptr, 0);
        }
        return !g_stop;
    }

private:
    // A game in flight. `partial` holds the bytes after the last newline. At most one of `hung`
    // and `capped` is set, and Finish needs them to tell the runner's own SIGKILL from a crash.
    struct Live {
        Live(Candidate& c, size_t i) : candidate(&c), index(i), reader(c.trace) {}
        Candidate* candidate;
        size_t index;
        pid_t pid = -1;
        int fd = -1;
        std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
        std::string partial;
        levelsolve::RunReader reader;
        bool hung = false;
        bool capped = false;
    };

    // Index 7 gives 7.scenario, 7.err and 7.save. Indexes start again at 0 in each batch, which
    // works because batches run one after another and Finish removes these files.
    fs::path File(size_t index, const char* kind) const {
        return _scratch / (std::to_string(index) + kind);
    }

    // False only when no pipe or process can be had. A game that cannot be executed shows up
    // later, as exit status 127 in Finish.
    bool Start(Live& run) {
        const fs::path script = File(run.index, ".scenario");
        {
            // The braces close the file, so the script is written out before the game starts.
            std::ofstream out(script);
            out << levelsolve::ScenarioFor(run.candidate->drops);
        }
        // --trace is passed also for candidates that keep no path, because the frame cap is judged
        // from the trace lines. The shared --clock value and a save folder for each run leave the
        // scenario as what sets runs apart, which the comparison of paths relies on.
        std::vector<std::string> args = {_options.game, "--headless", "--level", _options.map, "--script",
                                         script.string(), "--json", "--trace", "--save-dir",
                                         File(run.index, ".save").string(), "--clock", "1800000000"};
        if (!_options.resources.empty()) {
            args.push_back("--resources");
            args.push_back(_options.resources);
        }
        const std::string err = File(run.index, ".err").string();
        int pipeFds[2];
        if (pipe(pipeFds) != 0) return false;
        run.pid = fork();
        if (run.pid < 0) {
            close(pipeFds[0]);
            close(pipeFds[1]);
            return false;
        }
        if (run.pid == 0) {
            // The child: standard output to the pipe, errors to a file, then the game.
            const int errFd = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            // _exit leaves alone the stdio buffers copied from the parent, which exit would print
            // a second time. Finish reads 127 with no error text as a game that could not be
            // started.
            if (errFd < 0) _exit(127);
            dup2(pipeFds[1], 1);
            dup2(errFd, 2);
            close(pipeFds[0]);
            std::vector<char*> argv;
            for (std::string& arg : args) argv.push_back(arg.data());
            // execv needs the null at the end. The pointers lead into `args`, which must stay
            // unchanged until the call.
            argv.push_back(nullptr);
            execv(argv[0], argv.data());
            _exit(127);
        }
        // The parent must drop its write end, or read would never report the end of output and the
        // run would never finish. Doing it before the next fork also keeps that child from
        // inheriting it.
        close(pipeFds[1]);
        // Lets Pump drain one pipe without holding up the others. Only the read end is affected;
        // the game's own writes still wait when the pipe is full.
        fcntl(pipeFds[0], F_SETFL, O_NONBLOCK);
        run.fd = pipeFds[0];
        return true;
    }

    // Reads what the run has written; true once its output has ended.
    bool Pump(Live& run) {
        char buffer[65536];
        for (;;) {
            const ssize_t n = read(run.fd, buffer, sizeof buffer);
            // The end of output is the one sign of a finished run. A run killed below also gets
            // here, on a later call, and is then reaped by Finish.
            if (n == 0) return true;
            if (n < 0) break;   // nothing more for now
            run.partial.append(buffer, static_cast<size_t>(n));
            size_t start = 0;
            // Hands over complete lines and keeps the rest: "ab", a newline and "cd" passes "ab"
            // on and leaves "cd" to be joined with the next read.
            for (size_t end; (end = run.partial.find('\n', start)) != std::string::npos; start = end + 1) {
                run.reader.Line(run.partial.substr(start, end - start));
            }
            run.partial.erase(0, start);
        }
        // A run whose level is already decided is not capped, so that it can still print its final
        // state. The process has not been waited for yet, so its pid cannot have passed to
        // another.
        if (!run.capped && !run.hung && run.reader.Undecided() && run.reader.LastFrame() > _capFrames) {
            run.capped = true;
            kill(run.pid, SIGKILL);
        }
        if (!run.capped && !run.hung && std::chrono::steady_clock::now() - run.start > std::chrono::seconds(_options.timeout)) {
            run.hung = true;
            kill(run.pid, SIGKILL);
        }
        return false;
    }

    // Turns a run whose output has ended into a result or a failure text. The order of the tests
    // matters: capped and hung runs were ended by SIGKILL and would otherwise be reported as
    // crashes.
    void Finish(Live& run) {
        close(run.fd);
        int status = 0;
        // Blocks until the process is gone, so its error file is complete when it is read, which
        // must happen before the files are removed.
        waitpid(run.pid, &status, 0);
        Candidate& candidate = *run.candidate;
        std::string message = ReadFile(File(run.index, ".err"));
        std::error_code ignored;
        for (const char* kind : {".scenario", ".err"}) fs::remove(File(run.index, kind), ignored);
        fs::remove_all(File(run.index, ".save"), ignored);
        // The last line may lack its newline, and it can be the one with the final state.
        if (!run.partial.empty()) run.reader.Line(run.partial);
        candidate.result = run.reader.Result();
        if (run.capped) {
            // `failure` stays empty here: a capped run is counted on its own and not among the
            // crashes.
            candidate.capped = true;
            return;
        }
        if (run.hung) {
            candidate.failure = "timed out after " + std::to_string(_options.timeout) + " s";
            return;
        }
        if (WIFSIGNALED(status)) {
            candidate.failure = std::string("crashed (") + strsignal(WTERMSIG(status)) + ")";
            return;
        }
        const int code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        // The game's own last message line says why it refused.
        while (!message.empty() && message.back() == '\n') message.pop_back();
        const size_t lastLine = message.rfind('\n');
        if (lastLine != std::string::npos) message = message.substr(lastLine + 1);
        if (code == 2) {
            // judge tells refusals from crashes by the word "refused" at the start of this text,
            // so it must stay first.
            candidate.failure = "refused by the game: " + message;
        } else if (code == 127 && message.empty()) {
            candidate.failure = "crashed (the game could not be started)";
        } else if (code != 0) {
            candidate.failure = "crashed (exit status " + std::to_string(code) + "): " + message;
        } else if (!candidate.result.parsed) {
            candidate.failure = "crashed (no final state)";
        }
    }

    const Options& _options;
    fs::path _scratch;
    int _capFrames;
};

// Accepts 0 to 1000000 with nothing after the number, and otherwise leaves `value` alone. The
// upper bound also catches overflow, where strtol returns the largest long, and keeps 60 frames
// times the seconds within an int.
bool ParseInt(const char* text, int& value) {
    char* end = nullptr;
    const long parsed = std::strtol(text, &end, 10);
    if (!text[0] || *end || parsed < 0 || parsed > 1000000) return false;
    value = static_cast<int>(parsed);
    return true;
}

// "at 130 place 20 640 172" counts; "at 10 tap-start" and a line starting with # do not.
int CountPlaceLines(const std::string& text) {
    std::istringstream lines(text);
    std::string line;
    int count = 0;
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        std::string at, frame, command;
        if (words >> at >> frame >> command && at == "at" && command == "place") ++count;
    }
    return count;
}

// Whether the run laid every icon it was given: the dock lost one per drop.
bool AllPlaced(const levelsolve::LevelInfo& level, const Candidate& candidate) {
    // With 3 icons of a code in the dock and two dropped, the run must end with 1. A code missing
    // from the final dock counts as not laid. at() finds its entry because main makes drops from
    // the codes in level.dock.
    std::map<int, int> dropped;
    for (const DropPoint& drop : candidate.drops) ++dropped[drop.code];
    for (const auto& [code, count] : dropped) {
        const auto left = candidate.result.dock.find(code);
        if (left == candidate.result.dock.end() || level.dock.at(code) - left->second != count) return false;
    }
    return true;
}

}  // namespace

// Settles options and files, then runs the stages in order: the idle run, singles, pairs. The
// later stages rest on the paths of the one before. Returns 0 when the stages are done or help was
// asked for, 2 when setup fails and 130 when stopped.
int main(int argc, char** argv) {
    Options options;
    std::string shippedScenario;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Options that take a value test this first, so argv[i + 1] is not read past the last
        // argument. An option without its value falls through to the error.
        const bool hasValue = i + 1 < argc;
        if (arg == "--help" || arg == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        } else if (arg == "--game" && hasValue) {
            options.game = argv[++i];
        } else if (arg == "--resources" && hasValue) {
            options.resources = argv[++i];
        } else if (arg == "-j" && hasValue && ParseInt(argv[i + 1], options.jobs) && options.jobs > 0) {
            // The index moves on once the value has passed its test, so "-j 0" ends in the error
            // message.
            ++i;
        } else if (arg.size() > 2 && arg.rfind("-j", 0) == 0 && ParseInt(arg.c_str() + 2, options.jobs) &&
                   options.jobs > 0) {
            // -jN, as make takes it
        } else if (arg == "--grid" && hasValue && ParseInt(argv[i + 1], options.grid) && options.grid > 0) {
            ++i;
        } else if (arg == "--shipped" && hasValue && ParseInt(argv[i + 1], options.shipped)) {
            ++i;
        } else if (arg == "--shipped-scenario" && hasValue) {
            shippedScenario = argv[++i];
        } else if (arg == "--all-wins") {
            options.allWins = true;
        } else if (arg == "--singles-only") {
            options.pairs = false;
        } else if (arg == "--max-seconds" && hasValue && ParseInt(argv[i + 1], options.maxSeconds) &&
                   options.maxSeconds > 0) {
            ++i;
        } else if (arg == "--timeout" && hasValue && ParseInt(argv[i + 1], options.timeout) && options.timeout > 0) {
            ++i;
        } else if (arg.rfind("-", 0) != 0 && options.map.empty()) {
            options.map = arg;
        } else {
            std::fprintf(stderr, "levelsolve: bad option or value: %s\n%s", arg.c_str(), kUsage);
            return 2;
        }
    }
    if (options.map.empty()) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    std::error_code failure;
    if (options.game.empty()) {
        options.game = (fs::path(argv[0]).parent_path() / ".." / "desktop" / "brambleway").string();
    }
    if (!fs::is_regular_file(options.game, failure) || access(options.game.c_str(), X_OK) != 0) {
        std::fprintf(stderr, "levelsolve: no brambleway program at %s (give --game)\n", options.game.c_str());
        return 2;
    }
    options.game = fs::absolute(options.game).string();
    fs::path mapFile = options.map;
    // A path on disk goes first; only then is the name looked up in the pack, by default the
    // Resources folder beside the game's own folder.
    if (!fs::is_regular_file(mapFile, failure)) {
        const fs::path pack = options.resources.empty() ? fs::path(options.game).parent_path() / ".." / "Resources"
                                                        : fs::path(options.resources);
        mapFile = pack / options.map;
    }
    if (!fs::is_regular_file(mapFile, failure)) {
        std::fprintf(stderr, "levelsolve: no map %s\n", options.map.c_str());
        return 2;
    }
    options.map = fs::absolute(mapFile).string();
    const levelsolve::LevelInfo level = levelsolve::ReadLevel(ReadFile(mapFile));
    if (!level.error.empty()) {
        std::fprintf(stderr, "levelsolve: %s: %s\n", options.map.c_str(), level.error.c_str());
        return 2;
    }
    if (!shippedScenario.empty()) {
        if (!fs::is_regular_file(shippedScenario, failure)) {
            std::fprintf(stderr, "levelsolve: no scenario %s\n", shippedScenario.c_str());
            return 2;
        }
        // Read after all options, so this count replaces a --shipped one wherever the two stood on
        // the command line.
        options.shipped = CountPlaceLines(ReadFile(shippedScenario));
    }
    // hardware_concurrency may answer 0 when it cannot tell, and with zero jobs Run would loop
    // without starting a game.
    if (options.jobs <= 0) options.jobs = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));

    // mkdtemp writes the real name over the X's, so this must be a writable array.
    char scratchName[] = "/tmp/levelsolve.XXXXXX";
    if (!mkdtemp(scratchName)) {
        std::fprintf(stderr, "levelsolve: no scratch folder under /tmp\n");
        return 2;
    }
    const fs::path scratch = scratchName;
    // A LimitTime of 60 gives 210 s, and so a cap at frame 12610; a LimitTime of 200 would give
    // 630 and is held to 600.
    const int maxSeconds = options.maxSeconds > 0 ? options.maxSeconds
                           : level.limitTime > 0 ? std::min(600, 3 * level.limitTime + 30)
                                                 : 600;
    // The level's clock starts with the start board's tap at frame 10.
    Runner runner(options, scratch, 10 + 60 * maxSeconds);
    signal(SIGINT, OnStop);
    signal(SIGTERM, OnStop);
    // 130 follows the shell's convention for a program ended by SIGINT, 128 + 2, and is used for
    // SIGTERM as well.
    auto interrupted = [&] {
        std::error_code ignored;
        fs::remove_all(scratch, ignored);
        std::fprintf(stderr, "levelsolve: stopped\n");
        return 130;
    };

    // A win is worth reporting when it needs fewer actions than the limit
    // or than the shipped solution.
    const int bar = options.allWins ? std::numeric_limits<int>::max() : std::max(level.limitAction, options.shipped);
    int wins = 0, runs = 0, refused = 0, failed = 0, capped = 0;
    // Points into idle, singles or pairs, so these vectors must not be resized between their
    // judging and the summary.
    const Candidate* cheapest = nullptr;
    auto judge = [&](std::vector<Candidate>& batch) {
        for (Candidate& candidate : batch) {
            ++runs;
            // Tested first, since a capped run has no failure text but no finished outcome either.
            if (candidate.capped) {
                ++capped;
                continue;
            }
            // If an icon was not laid, the run played something other than its candidate, so its
            // outcome must not be credited to it.
            if (candidate.failure.empty() && !candidate.drops.empty() && !AllPlaced(level, candidate)) {
                candidate.failure = "refused by the game: an icon was not laid";
            }
            if (!candidate.failure.empty()) {
                if (candidate.failure.rfind("refused", 0) == 0) {
                    ++refused;
                } else {
                    ++failed;
                    std::printf("%s: %s\n", candidate.failure.c_str(), Describe(candidate.drops).c_str());
                }
                continue;
            }
            const levelsolve::RunResult& r = candidate.result;
            // A win must lie strictly below the bar: with a LimitAction of 3 and a shipped count
            // of 5 the bar is 5, so a win with 4 is reported and one with 5 is not.
            if (r.outcome != "won" || r.usedActions >= bar) continue;
            ++wins;
            std::printf("win: %s: actions %d, stars %d, time %d s\n", Describe(candidate.drops).c_str(),
                        r.usedActions, r.stars, r.timeSecond);
            if (!cheapest || r.usedActions < cheapest->result.usedActions) cheapest = &candidate;
        }
        std::fflush(stdout);
    };

    std::vector<Candidate> idle(1);
    idle[0].trace = true;
    if (!runner.Run(idle)) return interrupted();
    judge(idle);
    // Without the idle run's path nothing can be pruned.
    const bool prune = idle[0].failure.empty();
    const std::vector<std::pair<float, float>> idlePath = idle[0].result.path;

    std::vector<Candidate> singles;
    for (const auto& [code, count] : level.dock) {
        for (const DropPoint& point : levelsolve::DropPoints(level, code, options.grid)) {
            if (prune && !levelsolve::NearPath(idlePath, point)) continue;
            Candidate candidate;
            candidate.drops = {point};
            // The hero's path is kept just when the pair stage will build on it.
            candidate.trace = options.pairs;
            singles.push_back(candidate);
        }
    }
    if (!runner.Run(singles)) return interrupted();
    judge(singles);

    std::vector<Candidate> pairs;
    // A pair whose second icon is never taken plays as its first alone, so
    // pairs matter only when a two-action win would be reported.
    if (options.pairs && bar > 2) {
        std::set<std::string> seen;
        // A pair holding an icon that wins alone is never the cheaper win.
        std::set<std::string> winners;
        for (const Candidate& single : singles) {
            // Any win counts here, also one that the bar kept out of the report.
            if (single.failure.empty() && single.result.outcome == "won") winners.insert(Describe(single.drops));
        }
        for (const Candidate& first : singles) {
            // A single that was refused, crashed or hung gives no path to build pairs on.
            if (!first.failure.empty() || winners.count(Describe(first.drops))) continue;
            const DropPoint& a = first.drops[0];
            // The second icon is taken after the first: an icon he meets
            // before it is taken first, and that order is the other pair's.
            const size_t taken = levelsolve::FirstNear(first.result.path, a);
            for (const auto& [code, count] : level.dock) {
                // Two icons of one kind need two of them in the dock.
                if (code == a.code && count < 2) continue;
                for (const DropPoint& b : levelsolve::DropPoints(level, code, options.grid)) {
                    // If the hero never came near the first icon, `taken` is the path's length,
                    // and only icons on falling pieces pass.
                    if (levelsolve::TooClose(a, b) || !levelsolve::NearPath(first.result.path, b, taken) ||
                        winners.count(Describe({b}))) {
                        continue;
                    }
                    const std::string keyA = Describe({a}), keyB = Describe({b});
                    // The same pair can be reached from either of its icons. Ordering the two
                    // texts gives one key for both ways, so it runs once.
                    if (!seen.insert(keyA < keyB ? keyA + "|" + keyB : keyB + "|" + keyA).second) continue;
                    Candidate candidate;
                    candidate.drops = {a, b};
                    pairs.push_back(candidate);
                }
            }
        }
        // The candidates themselves stay, as `cheapest` may point at one of them.
        for (Candidate& single : singles) single.result.path.clear();   // no longer needed
        std::printf("pairs: %zu to run\n", pairs.size());
        std::fflush(stdout);
        if (!runner.Run(pairs)) return interrupted();
        judge(pairs);
    } else if (options.pairs) {
        // A two-action win must be below the bar to be reported, so a bar of 2 already rules it
        // out.
        std::printf("pairs: skipped, a two-action win would not beat %d actions\n", bar);
    }

    std::error_code ignored;
    fs::remove_all(scratch, ignored);
    // The temporary string behind c_str() lives until the end of this statement, so printf can
    // still read it.
    std::printf("summary: %d candidates run (%zu singles, %zu pairs), %d wins, %d refused, %d crashed or hung, "
                "%d undecided after %d s; cheapest: %s\n",
                runs, singles.size(), pairs.size(), wins, refused, failed, capped, maxSeconds,
                cheapest ? (Describe(cheapest->drops) + ", " + std::to_string(cheapest->result.usedActions) +
                            " actions")
                               .c_str()
                         : "none");
    return 0;
}
