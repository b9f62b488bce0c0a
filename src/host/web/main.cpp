// The game in the browser page, headless runs shown too.
#include <memory>

#include "host/program.hpp"
#include "host/web/web_host.hpp"

int main(int argc, char** argv) {
    kib::HostEntry page;
    page.open_window = [](const kib::Options& options) -> std::unique_ptr<kib::WindowHost> {
        return std::make_unique<kib::WebHost>(options);
    };
    // The page stays responsive meanwhile, and shows the picture now and then.
    page.shows_headless_runs = true;
    return kib::run_main(argc, argv, page);
}
