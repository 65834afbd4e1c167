// inspect: the page's step inspector on this machine's browser, with the data files
// given. The command line, the data and the site are checked here; the server is the
// program intro-inspect, which this one becomes, so that only it loads the HTTP
// library.
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/play/data_search.h"
#include "host/tool/command_line.h"
#include "host/tool/commands.h"
#include "host/tool/data_options.h"
#include "machine/shown_text.h"

namespace host {

namespace {

namespace fs = std::filesystem;

// The web build's site: beside the build's programs (build/web/site from
// build/release), or installed under share/intro/site.
std::optional<fs::path> find_site() {
    const std::optional<fs::path> bin = program_directory();
    if (!bin) return std::nullopt;
    std::error_code error;
    for (const fs::path& candidate :
         {*bin / ".." / "web" / "site", *bin / INTRO_INSTALLED_DATA_FROM_BIN / ".." / "site"}) {
        // Both files must be present, so a directory holding half a site is passed over and the
        // next candidate tried. With the error code given, a missing path counts as false instead
        // of throwing.
        if (fs::is_regular_file(candidate / "index.html", error) &&
            fs::is_regular_file(candidate / "intro.wasm", error))
            return candidate.lexically_normal();
    }
    return std::nullopt;
}

// The server: beside this program in a build, or installed under libexec/intro.
std::optional<fs::path> find_server() {
    const std::optional<fs::path> bin = program_directory();
    if (!bin) return std::nullopt;
    for (const fs::path& candidate :
         {*bin / "intro-inspect", *bin / INTRO_INSPECT_FROM_BIN / "intro-inspect"}) {
        // Asks whether this user may execute the file; 0 means yes. The copy beside this program
        // is tried first, so a build uses its own server before an installed one.
        if (::access(candidate.c_str(), X_OK) == 0) return candidate.lexically_normal();
    }
    return std::nullopt;
}

struct InspectOptions {
    DataOptions data;
    // Left empty unless --port is given, in which case run_inspect passes it on; otherwise the
    // server is told nothing about a port.
    std::optional<int> port;
    bool open = true;
};

// Becomes the server; returns only when it cannot.
int run_inspect(const InspectOptions& options) {
    // Ends the command here when no data was found, before the site and the server are looked for.
    require_data(options.data);
    const std::optional<fs::path> site = find_site();
    if (!site) {
        std::cerr << "inspect: the page is not built: run web/build.sh in the source tree (it "
                     "builds build/web/site beside build/release), or install a package that "
                     "holds share/intro/site\n";
        return 1;
    }
    const std::optional<fs::path> server = find_server();
    if (!server) {
        std::cerr << "inspect: intro-inspect, which serves the page, is not installed with "
                     "intro-tool\n";
        return 1;
    }
    // The first word is the program's own name, as argv expects. The words go to execv without a
    // shell, so paths with spaces need no quoting.
    std::vector<std::string> words = {server->string(), "--site", site->string()};
    // Passed in the same order, because the first directory that has a file is the one it is read
    // from.
    for (const fs::path& directory : options.data.directories) {
        words.push_back("--data");
        words.push_back(directory.string());
    }
    if (options.port) {
        words.push_back("--port");
        words.push_back(std::to_string(*options.port));
    }
    if (!options.open) words.push_back("--no-open");
    // Holds pointers into the strings of `words`, so it is built after the last word is added: a
    // later push_back could move the strings and leave the pointers dangling. execv finds the end
    // of the list by the null pointer.
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    // A successful execv replaces the process without flushing its streams, so text still buffered
    // would be lost.
    std::cout.flush();
    ::execv(server->c_str(), argv.data());
    // Reached only when execv fails, because on success this program is no longer running.
    std::cerr << "inspect: cannot run " << machine::without_controls(server->string()) << ": "
              << std::strerror(errno) << "\n";
    return 1;
}

}  // namespace

void add_inspect_command(CLI::App& app) {
    auto options = std::make_shared<InspectOptions>();
    auto* command = app.add_subcommand(
        "inspect",
        "Serve the page's step inspector on 127.0.0.1 with these data files and open it:\n"
        "every step, who drew each pixel, planes, registers and palette curves. When a\n"
        "data file changes the open page loads it again at the same step, or shows what\n"
        "check says of it");
    add_data_option(*command, options->data, Verbose::NotOffered);
    command->add_option("--port", options->port, "the port to listen on (default: a free one)")
        ->type_name("N")
        ->check(
            [](const std::string& text) -> std::string {
                int port = 0;
                const char* end = text.data() + text.size();
                auto [stop, fault] = std::from_chars(text.data(), end, port);
                // The whole text must be the number: "80a" stops at the letter and is refused, as
                // are "" and "+80", which from_chars does not accept. "70000" parses but is out of
                // range.
                if (fault == std::errc() && stop == end && port >= 1 && port <= 65535) return {};
                return text + " is not a port: a whole number from 1 to 65535";
            },
            "", "port");
    // `open` starts out true and the flag can only turn it off; the argument, the number of times
    // the flag was given, does not matter.
    command->add_flag(
        "--no-open", [options](int64_t) { options->open = false; },
        "print the address but do not open it");
    command->callback([options] { exit_with(run_inspect(*options)); });
}

}  // namespace host
