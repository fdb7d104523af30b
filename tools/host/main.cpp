/*
 * Hands the arguments after the program name to run_host_cli.
 */
#include "tools/host/host_cli.hpp"

#include <iostream>

int main(int argc, char** argv) {
    return vorlane::host::run_host_cli({argv + 1, argv + argc}, std::cout, std::cerr);
}
