// The whole-process benchmark: pages through clc, through less -R on a file
// of the same 237 coloured lines, and through a replayer of clc's own bytes
// (the floor), each in an 80x25 pseudo-terminal with TERM=xterm-256color,
// Space for every page advance; then the bytes of each of clc's colour forms
// against the fewest that draw the same screens. In each round the three run side by side and
// take their page advances by turns, A B C A B C, so that the machine's drift
// cancels in the ratios, which are taken round by round.
//
// Usage: clc_paging_bench --clc PATH --replayer PATH [--less PATH]
//                         [--rounds N] [--idle SECONDS] [--quiet-ms MS] [--work DIR]
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "bench/session/pty_session.h"
#include "bench/session/shortest_drawing.h"
#include "catalogue/catalogue.h"

namespace clc::bench {
namespace {

using namespace std::chrono_literals;

constexpr int rows = 25;
constexpr int columns = 80;
constexpr std::string_view term = "xterm-256color";
// From the first page to the last: 13 advances show the 14 pages.
constexpr int pageAdvances = 13;

struct Options {
    std::string clc;
    std::string replayer;
    std::string less = "/usr/bin/less";
    int rounds = 5;
    int idleSeconds = 3;
    // Output quiet this long ends a burst: far longer than any frame takes.
    std::chrono::milliseconds quiet{60};
    std::string work = "/tmp";
};

// What one session measured.
struct Run {
    double firstScreenMs = 0;
    double firstScreenBytes = 0;
    std::vector<double> advanceMs;
    std::vector<double> advanceBytes;
    double idleCpuMs = 0;
    double peakKb = 0;
    int status = -1;
};

double median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

double milliseconds(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

// The program under test, how it is started and how it is ended: what it
// is led to show last, and the key that then ends it.
struct Pager {
    std::string name;
    std::vector<std::string> argv;
    std::function<void(PtySession&)> lastScreen;
    std::string_view leavingKey;
};

// One round: the pagers started one after the other (each first screen
// timed alone), then every page advance by turns, A B C for the first
// advance, A B C for the second..., so that drift of the machine between
// them is as small as it can be; then their idle time, side by side.
std::vector<Run> runRound(const std::vector<const Pager*>& pagers, const Options& options,
                          int idleSeconds, std::vector<std::string>* recording) {
    std::vector<Run> runs(pagers.size());
    std::vector<std::unique_ptr<PtySession>> sessions;
    for (std::size_t i = 0; i < pagers.size(); ++i) {
        sessions.push_back(std::make_unique<PtySession>(pagers[i]->argv, rows, columns, term));
        const Burst first = sessions[i]->readBurst(options.quiet, 5s);
        if (first.bytes.empty()) throw std::runtime_error(pagers[i]->name + " showed nothing");
        runs[i].firstScreenMs = milliseconds(first.lastByte - sessions[i]->started());
        runs[i].firstScreenBytes = static_cast<double>(first.bytes.size());
        if (recording != nullptr && i == 0) recording->push_back(first.bytes);
    }
    for (int advance = 0; advance < pageAdvances; ++advance) {
        for (std::size_t i = 0; i < pagers.size(); ++i) {
            const Clock::time_point pressed = sessions[i]->send(" ");
            const Burst page = sessions[i]->readBurst(options.quiet, 2s);
            if (recording != nullptr && i == 0) recording->push_back(page.bytes);
            // A pager already at the end of its text shows nothing more.
            if (page.bytes.empty()) continue;
            runs[i].advanceMs.push_back(milliseconds(page.lastByte - pressed));
            runs[i].advanceBytes.push_back(static_cast<double>(page.bytes.size()));
        }
    }
    std::vector<std::chrono::nanoseconds> before;
    before.reserve(sessions.size());
    for (const auto& session : sessions) before.push_back(session->cpuTime());
    std::this_thread::sleep_for(std::chrono::seconds(idleSeconds));
    for (std::size_t i = 0; i < pagers.size(); ++i) {
        runs[i].idleCpuMs =
            std::chrono::duration<double, std::milli>(sessions[i]->cpuTime() - before[i]).count();
        if (pagers[i]->lastScreen) pagers[i]->lastScreen(*sessions[i]);
        runs[i].peakKb = static_cast<double>(sessions[i]->peakResidentKb());
        sessions[i]->send(pagers[i]->leavingKey);
        runs[i].status = sessions[i]->finish(5s);
    }
    return runs;
}

// The file that less shows: the catalogue's lines in the listing's colours
// (light blue acronym, magenta marker, bright white expansion).
std::string writeLessFile(const std::string& work) {
    std::string path = work + "/clc_listing.txt";
    std::ofstream out(path, std::ios::binary);
    for (std::size_t i = 0; i < catalogue::size(); ++i) {
        const Entry& entry = catalogue::at(i);
        std::string acronym(entry.acronym);
        acronym.resize(7, ' ');
        out << "\x1b[94m" << acronym << "\x1b[35m" << markerOf(entry.kind) << " \x1b[97m"
            << entry.expansion << "\x1b[0m\n";
    }
    return path;
}

void writeRecording(const std::string& path, const std::vector<std::string>& chunks) {
    std::ofstream out(path, std::ios::binary);
    for (const std::string& chunk : chunks) {
        const auto n = static_cast<std::uint32_t>(chunk.size());
        const char length[4] = {static_cast<char>(n & 0xFF), static_cast<char>((n >> 8) & 0xFF),
                                static_cast<char>((n >> 16) & 0xFF),
                                static_cast<char>((n >> 24) & 0xFF)};
        out.write(length, 4);
        out.write(chunk.data(), static_cast<std::streamsize>(chunk.size()));
    }
}

// The fewest bytes that draw clc's first screen and each of its page
// advances, from the screens its recorded bytes leave on a terminal.
struct Fewest {
    double firstScreen = 0;
    double advance = 0;  // median
};

Fewest fewestOf(const std::vector<std::string>& chunks) {
    std::vector<std::string_view> views(chunks.begin(), chunks.end());
    const std::vector<Screen> screens = screensAfter(views, rows, columns);
    Fewest fewest;
    fewest.firstScreen = static_cast<double>(fewestBytesToShow(screens.front()));
    std::vector<double> advances;
    for (std::size_t i = 1; i < screens.size(); ++i) {
        advances.push_back(static_cast<double>(fewestBytesToChange(screens[i - 1], screens[i])));
    }
    fewest.advance = median(advances);
    return fewest;
}

struct Figure {
    std::string name;
    std::string unit;
    std::function<double(const Run&)> of;
};

std::string spread(const std::vector<double>& values, int decimals) {
    const auto [low, high] = std::minmax_element(values.begin(), values.end());
    char text[96];
    std::snprintf(text, sizeof text, "%.*f (%.*f-%.*f)", decimals, median(values), decimals, *low,
                  decimals, *high);
    return text;
}

std::string ratioSpread(const std::vector<double>& a, const std::vector<double>& b) {
    std::vector<double> ratios;
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) {
        if (b[i] > 0) ratios.push_back(a[i] / b[i]);
    }
    if (ratios.empty()) return "-";
    return spread(ratios, 2);
}

Options parse(int argc, char** argv) {
    Options options;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string flag = argv[i];
        const std::string value = argv[i + 1];
        if (flag == "--clc") {
            options.clc = value;
        } else if (flag == "--replayer") {
            options.replayer = value;
        } else if (flag == "--less") {
            options.less = value;
        } else if (flag == "--rounds") {
            options.rounds = std::max(1, std::stoi(value));
        } else if (flag == "--idle") {
            options.idleSeconds = std::max(0, std::stoi(value));
        } else if (flag == "--quiet-ms") {
            options.quiet = std::chrono::milliseconds(std::max(5, std::stoi(value)));
        } else if (flag == "--work") {
            options.work = value;
        } else {
            throw std::runtime_error("unknown option " + flag);
        }
    }
    if (options.clc.empty() || options.replayer.empty()) {
        throw std::runtime_error(
            "usage: clc_paging_bench --clc PATH --replayer PATH [--less PATH] [--rounds N] "
            "[--idle SECONDS] [--quiet-ms MS] [--work DIR]");
    }
    return options;
}

int benchmarkMain(int argc, char** argv) {
    const Options options = parse(argc, argv);
    // less as a new user meets it: no options, no input filter, no history.
    ::unsetenv("LESS");
    ::unsetenv("LESSOPEN");
    ::unsetenv("LESSCLOSE");
    ::setenv("LESSHISTFILE", "-", 1);

    const std::string recordingPath = options.work + "/clc_recording.bin";
    // clc ends through its closing screen, which needs 43 rows.
    const auto closingScreen = [](PtySession& session) {
        session.resize(43, columns);
        session.drain(100ms);
        session.send(" ");
        session.drain(200ms);
    };
    const Pager clc{"clc", {options.clc}, closingScreen, " "};
    const Pager less{"less", {options.less, "-R", writeLessFile(options.work)}, nullptr, "q"};
    const Pager floor{"floor", {options.replayer, recordingPath}, nullptr, " "};

    // A first run of clc, not counted, records the bytes that the floor
    // replays and warms the caches.
    std::vector<std::string> recording;
    runRound({&clc}, options, 0, &recording);
    writeRecording(recordingPath, recording);
    const Fewest fewest = fewestOf(recording);

    std::map<std::string, std::vector<Run>> runs;
    const std::vector<const Pager*> pagers = {&clc, &less, &floor};
    for (int round = 0; round < options.rounds; ++round) {
        const std::vector<Run> results = runRound(pagers, options, options.idleSeconds, nullptr);
        for (std::size_t i = 0; i < pagers.size(); ++i) runs[pagers[i]->name].push_back(results[i]);
        std::fprintf(stderr, "round %d of %d done\n", round + 1, options.rounds);
    }

    const std::vector<Figure> figures = {
        {"page advance latency, key to last byte, median", "ms",
         [](const Run& r) { return median(r.advanceMs); }},
        {"first screen, last byte after start", "ms", [](const Run& r) { return r.firstScreenMs; }},
        {"first screen bytes", "B", [](const Run& r) { return r.firstScreenBytes; }},
        {"bytes per page advance, median", "B",
         [](const Run& r) { return median(r.advanceBytes); }},
        {"peak resident memory (VmHWM)", "kB", [](const Run& r) { return r.peakKb; }},
        {"CPU while idle in a page wait", "ms", [](const Run& r) { return r.idleCpuMs; }},
    };

    std::printf("%d rounds of clc, less -R, floor; %d page advances each; idle %d s; 80x25 %s\n\n",
                options.rounds, pageAdvances, options.idleSeconds, std::string(term).c_str());
    std::printf("| figure | clc | less -R | floor | clc/less | clc/floor |\n");
    std::printf("|---|---|---|---|---|---|\n");
    for (const Figure& figure : figures) {
        std::map<std::string, std::vector<double>> values;
        for (const auto& [name, list] : runs) {
            for (const Run& run : list) values[name].push_back(figure.of(run));
        }
        const int decimals = figure.unit == "ms" ? 3 : 0;
        std::printf("| %s, %s | %s | %s | %s | %s | %s |\n", figure.name.c_str(),
                    figure.unit.c_str(), spread(values["clc"], decimals).c_str(),
                    spread(values["less"], decimals).c_str(),
                    spread(values["floor"], decimals).c_str(),
                    ratioSpread(values["clc"], values["less"]).c_str(),
                    ratioSpread(values["clc"], values["floor"]).c_str());
    }

    const auto& clcRuns = runs["clc"];
    std::vector<double> firstBytes;
    std::vector<double> advanceBytes;
    for (const Run& run : clcRuns) {
        firstBytes.push_back(run.firstScreenBytes);
        advanceBytes.push_back(median(run.advanceBytes));
    }
    std::printf(
        "\nfewest bytes that draw them: first screen %.0f B, page advance %.0f B (median)\n",
        fewest.firstScreen, fewest.advance);
    std::printf("clc/fewest: first screen %.2f, page advance %.2f\n",
                median(firstBytes) / fewest.firstScreen, median(advanceBytes) / fewest.advance);

    // The bytes of each colour form, from one more recorded run of each.
    std::printf(
        "\n| colours | first screen, B | page advance, median, B | fewest: first, "
        "advance, B | clc/fewest, advance |\n");
    std::printf("|---|---|---|---|---|\n");
    for (const char* form : {"terminal", "pc", "none"}) {
        const Pager pager{
            form, {options.clc, std::string("--colours=") + form}, closingScreen, " "};
        std::vector<std::string> chunks;
        runRound({&pager}, options, 0, &chunks);
        std::vector<double> advances;
        for (std::size_t i = 1; i < chunks.size(); ++i) {
            if (!chunks[i].empty()) advances.push_back(static_cast<double>(chunks[i].size()));
        }
        const Fewest least = fewestOf(chunks);
        std::printf("| %s | %zu | %.0f | %.0f, %.0f | %.2f |\n", form, chunks.front().size(),
                    median(advances), least.firstScreen, least.advance,
                    median(advances) / least.advance);
    }
    std::printf("exit statuses:");
    for (const auto& [name, list] : runs) {
        for (const Run& run : list) std::printf(" %s=%d", name.c_str(), run.status);
    }
    std::printf("\n");
    return 0;
}

}  // namespace
}  // namespace clc::bench

int main(int argc, char** argv) {
    try {
        return clc::bench::benchmarkMain(argc, argv);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "clc_paging_bench: %s\n", error.what());
        return 1;
    }
}
