// layering_check SRC: prints each include of SRC's files that goes against the layers,
// as file:line, and fails when there is one (the CTest test `layering`).
#include <exception>
#include <iostream>
#include <string>

#include "layering.hpp"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: layering_check SRC_FOLDER\n";
        return 2;
    }
    try {
        const std::string root = argv[1];
        const auto violations = kib::layering::check_tree(root);
        for (const auto& violation : violations) {
            std::cout << kib::layering::describe(violation, root) << "\n";
        }
        if (!violations.empty()) {
            std::cout << violations.size() << " include(s) against the layers\n";
            return 1;
        }
        return 0;
    } catch (const std::exception& e) {
        std::cerr << "layering_check: " << e.what() << "\n";
        return 2;
    }
}
