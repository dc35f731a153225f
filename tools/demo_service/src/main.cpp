/*
 * Hands the arguments and standard streams to Cli::run, whose result becomes the exit code.
 */
#include "Cli.h"

#include <iostream>

int main(int argc, char** argv) {
    return tovika::demo::Cli::run(std::vector<std::string>(argv + 1, argv + argc), std::cin, std::cout, std::cerr);
}
