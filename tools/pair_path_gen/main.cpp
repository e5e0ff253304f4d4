// pair_path_gen: writes the shipped pair-path boards, with --fill the one-stroke fill boards or with --dots the
// dot-connect boards (checked solutions), as a C++ source file.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <string>

#include "tools/pair_path_gen/generator.h"

// Reads the flags, builds one kind of board from its default plan and the seed, and writes the
// source text to a file or to standard output. The text is complete before the output file is
// opened, so a failed check or an exception during generation leaves an existing file untouched.
// Exit code 2 means bad arguments, 1 a failed run.
int main(int argc, char** argv) {
    // This default holds in every mode, so reproducing the committed fill and dot boards takes an
    // explicit --seed 23 or --seed 31.
    uint64_t seed = 17;
    std::string out;
    bool fill = false, dots = false;
    for (int i = 1; i < argc; ++i) {
        // A --seed or --out that comes last, without its value, falls through to the usage
        // message.
        if (!std::strcmp(argv[i], "--seed") && i + 1 < argc) seed = std::strtoull(argv[++i], nullptr, 10);
        else if (!std::strcmp(argv[i], "--out") && i + 1 < argc) out = argv[++i];
        else if (!std::strcmp(argv[i], "--fill")) fill = true;
        else if (!std::strcmp(argv[i], "--dots")) dots = true;
        else {
            std::cerr << "usage: pair_path_gen [--fill | --dots] [--seed N] [--out FILE]\n";
            return 2;
        }
    }
    try {
        std::string src;
        size_t count = 0;
        // --fill wins when both mode flags are given.
        if (fill) {
            auto boards = pair_path_gen::MakeFillBoards(pair_path_gen::DefaultFillPlan(), seed);
            count = boards.size();
            src = pair_path_gen::WriteFillSource(boards, seed);
        } else if (dots) {
            auto boards = pair_path_gen::MakeDotBoards(pair_path_gen::DefaultDotPlan(), seed);
            count = boards.size();
            src = pair_path_gen::WriteDotSource(boards, seed);
        } else {
            auto boards = pair_path_gen::MakeBoards(pair_path_gen::DefaultPlan(), seed);
            for (size_t i = 0; i < boards.size(); ++i) {
                std::string why = pair_path::CheckSolution(boards[i]);
                if (!why.empty()) {
                    std::cerr << "board " << i << " is not sound: " << why << "\n";
                    return 1;
                }
            }
            count = boards.size();
            src = pair_path_gen::WriteSource(boards, seed);
        }
        if (out.empty()) {
            std::cout << src;
        } else {
            std::ofstream f(out, std::ios::binary);
            if (!f) {
                std::cerr << "cannot write " << out << "\n";
                return 1;
            }
            f << src;
        }
        // Goes to standard error so that redirected standard output holds just the source.
        std::cerr << count << " boards\n";
    } catch (const std::exception& e) {
        std::cerr << "pair_path_gen: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
