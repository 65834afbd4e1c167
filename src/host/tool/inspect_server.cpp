// intro-inspect: the server behind `intro-tool inspect`, a program of its own so that
// only it loads the HTTP library (and the TLS library's configuration that comes with
// it), not every command of intro-tool. intro-tool has checked the command line, found
// the data and the site, and runs it as
//   intro-inspect --site DIR --data DIR... [--port N] [--no-open]
// A server on 127.0.0.1 only gives the web build's own files and the thirteen data
// files, to requests that name it as their host (a page elsewhere that points a name of
// its own at this address gets nothing). It looks at the data files a few times a
// second; when they change it checks them, and the open page, which asks for news,
// loads them again at the same step, or shows what the check said.
#include <httplib.h>
#include <spawn.h>
#include <unistd.h>
#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "host/common/presentation.h"
#include "host/formats/file_bytes.h"
#include "host/play/file_stamps.h"
#include "system/assets/pictures.h"
#include "system/intro/run_intro.h"

extern char** environ;

namespace host {

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr auto LOOK_EVERY = 100ms;
// How long a request for news waits before it answers that there is none.
constexpr auto NEWS_WAIT = 20s;
// In place of the site's service worker, which would keep the first data it saw: one
// that takes nothing and goes away, with any worker an earlier visit left.
constexpr std::string_view PASSING_WORKER =
    "// Served by intro-tool inspect: the data files change, so nothing is kept.\n"
    "self.addEventListener(\"install\", () => self.skipWaiting());\n"
    "self.addEventListener(\"activate\", () => self.registration.unregister());\n";
// Where the page learns that it is served live, and asks for news.
constexpr std::string_view LIVE_MARK =
    "<meta name=\"intro-inspect-live\" content=\"inspect-news\">\n";

// The file's bytes as a response's body; nothing when it cannot be read.
std::optional<std::string> body_of(const fs::path& path) {
    auto bytes = read_file_bytes(path.string());
    if (!bytes) return std::nullopt;
    return std::string(bytes->begin(), bytes->end());
}

const char* content_type(const std::string& name) {
    static const std::map<std::string, const char*> TYPES = {
        {".html", "text/html; charset=utf-8"},
        {".js", "text/javascript; charset=utf-8"},
        {".css", "text/css; charset=utf-8"},
        {".wasm", "application/wasm"},
        {".svg", "image/svg+xml"},
        {".webmanifest", "application/manifest+json"},
        {".json", "application/json"}};
    const auto found = TYPES.find(fs::path(name).extension().string());
    return found == TYPES.end() ? "application/octet-stream" : found->second;
}

// What the data files hold now, as the page is told: a number that moves with every
// change, and the check's faults ("" when they load).
struct News {
    long version = 0;
    std::string faults;
};

class DataLook {
  public:
    explicit DataLook(std::vector<fs::path> directories) : directories_(std::move(directories)) {
        stamps_ = file_stamps(data_file_paths(directories_));
        news_.faults = check();
    }

    // Looks until the process ends.
    void run() {
        for (;;) {
            std::this_thread::sleep_for(LOOK_EVERY);
            auto now = file_stamps(data_file_paths(directories_));
            if (now == stamps_) continue;
            stamps_ = std::move(now);
            std::string faults = check();
            std::lock_guard lock(mutex_);
            ++news_.version;
            news_.faults = std::move(faults);
            changed_.notify_all();
        }
    }

    // The news once there is any after `since`, or as it is after a while.
    News wait(long since) {
        std::unique_lock lock(mutex_);
        changed_.wait_for(lock, NEWS_WAIT, [&] { return news_.version != since; });
        return news_;
    }

    // The data file `name` as the page is to load it: as it was read by the last check
    // that found the data sound, so that a file that has gone bad since (or changed
    // between the check and the page's request) plays on as it was. Before any sound
    // check, as it is now, from the first directory that has it.
    std::optional<std::string> file(const std::string& name) {
        {
            std::lock_guard lock(mutex_);
            if (held_) {
                if (auto held = held_->find(name); held != held_->end())
                    return std::string(held->second.bytes.begin(), held->second.bytes.end());
            }
        }
        std::error_code error;
        for (const fs::path& directory : directories_) {
            if (fs::exists(directory / name, error)) return body_of(directory / name);
        }
        return body_of(directories_.back() / name);
    }

  private:
    // The faults `check` reports, one a line; the data as read, kept when it is sound.
    std::string check() {
        auto files = read_sound_data(directories_);
        if (!files) return fault_lines(files.fault());
        std::lock_guard lock(mutex_);
        held_ = std::move(*files);
        return {};
    }

    std::vector<fs::path> directories_;
    std::vector<FileStamp> stamps_;
    std::shared_ptr<const machine::HeldFiles> held_;
    std::mutex mutex_;
    std::condition_variable changed_;
    News news_;
};

// Opens `url` in the desktop's browser when there is a desktop and xdg-open.
void open_in_browser(const std::string& url) {
    if (std::getenv("DISPLAY") == nullptr && std::getenv("WAYLAND_DISPLAY") == nullptr) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    const char* argv[] = {"xdg-open", url.c_str(), nullptr};
    pid_t child = 0;
    if (posix_spawnp(&child, "xdg-open", &actions, nullptr, const_cast<char* const*>(argv),
                     environ) != 0)
        std::cerr << "inspect: no xdg-open to open the page; open " << url << "\n";
    posix_spawn_file_actions_destroy(&actions);
}

// Serves `site` and the data files of `directories` on 127.0.0.1 until the process ends.
int serve(const fs::path& site, std::vector<fs::path> directories, std::optional<int> given_port,
          bool open) {
    // The site's own files, as it stands: no folder, no link, not its service worker, and
    // not the built-in data packed in data.zip: the page then reads the data files, live.
    std::map<std::string, fs::path> site_files;
    for (const auto& entry : fs::directory_iterator(site)) {
        const std::string name = entry.path().filename().string();
        if (entry.is_regular_file() && !entry.is_symlink() && name != "sw.js" && name != "data.zip")
            site_files["/" + name] = entry.path();
    }
    std::map<std::string, std::string> data_files;
    data_files["/data/" + std::string(FONT_NAME)] = FONT_NAME;
    for (const char* name : picture_names) data_files["/data/" + std::string(name)] = name;

    DataLook look(std::move(directories));
    std::thread([&look] { look.run(); }).detach();

    httplib::Server server;
    const int port = given_port ? (server.bind_to_port("127.0.0.1", *given_port) ? *given_port : -1)
                                : server.bind_to_any_port("127.0.0.1");
    if (port <= 0) {
        std::cerr << "inspect: cannot listen on 127.0.0.1"
                  << (given_port ? ":" + std::to_string(*given_port) : std::string()) << "\n";
        return 1;
    }
    const std::string own = "127.0.0.1:" + std::to_string(port);
    const std::string own_name = "localhost:" + std::to_string(port);
    server.set_pre_routing_handler(
        [&](const httplib::Request& request, httplib::Response& response) {
            const std::string host = request.get_header_value("Host");
            if (host == own || host == own_name) return httplib::Server::HandlerResponse::Unhandled;
            response.status = 403;
            response.set_content("This server answers only to http://" + own + "/\n", "text/plain");
            return httplib::Server::HandlerResponse::Handled;
        });
    server.Get("/inspect-news", [&](const httplib::Request& request, httplib::Response& response) {
        long since = -1;
        if (request.has_param("since")) since = std::atol(request.get_param_value("since").c_str());
        const News news = look.wait(since);
        response.set_header("Cache-Control", "no-store");
        const nlohmann::json answer = {{"version", news.version}, {"faults", news.faults}};
        // A path that is not UTF-8 is shown with replacement characters.
        response.set_content(answer.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace),
                             "application/json");
    });
    server.Get(R"(/.*)", [&](const httplib::Request& request, httplib::Response& response) {
        const std::string path = request.path == "/" ? "/index.html" : request.path;
        std::optional<std::string> body;
        if (path == "/sw.js") {
            body = std::string(PASSING_WORKER);
            response.set_header("Cache-Control", "no-store");
        } else if (auto data = data_files.find(path); data != data_files.end()) {
            body = look.file(data->second);
            // Fetched afresh on every use (the answer has no validator to revalidate
            // with); no-store would do the same, but the browser reports such a fetch,
            // read to its end, as aborted.
            response.set_header("Cache-Control", "no-cache");
        } else if (auto file = site_files.find(path); file != site_files.end()) {
            // No link, as when the server started: one made since is not followed.
            std::error_code error;
            if (!fs::is_symlink(file->second, error)) body = body_of(file->second);
            if (body && path == "/index.html") {
                const size_t head = body->find("</head>");
                if (head != std::string::npos) body->insert(head, LIVE_MARK);
            }
        }
        if (!body) {
            response.status = 404;
            response.set_content("Not found\n", "text/plain");
            return;
        }
        response.set_content(*body, content_type(path));
    });

    const std::string url = "http://" + own + "/#inspect";
    std::cout << "inspect: the inspector is at " << url << " (Ctrl+C ends it)" << std::endl;
    if (open) open_in_browser(url);
    server.listen_after_bind();
    return 0;
}

}  // namespace

}  // namespace host

int main(int argc, char** argv) {
    CLI::App app{"Serves the step inspector for intro-tool inspect.", "intro-inspect"};
    std::string site;
    std::vector<std::filesystem::path> directories;
    std::optional<int> port;
    bool no_open = false;
    app.add_option("--site", site)->required();
    app.add_option("--data", directories)->required();
    app.add_option("--port", port);
    app.add_flag("--no-open", no_open);
    CLI11_PARSE(app, argc, argv);
    return host::serve(site, std::move(directories), port, !no_open);
}
