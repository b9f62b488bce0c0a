// kib without a window: headless runs under an input script only (the native program of
// a build without SDL, and the node program of the browser build).
#include "host/program.hpp"

int main(int argc, char** argv) {
    return kib::run_main(argc, argv, kib::HostEntry{});
}
