// clc_screenshots DIR: runs the program to each of its screens and writes
// their pictures into DIR (the build's `screenshots` target gives it
// docs/screens). The tests compare the committed pictures with new ones.
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>

#include "tests/screens/screen_tour.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: clc_screenshots DIR\n");
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    try {
        std::filesystem::create_directories(folder);
        for (const auto& screenshot : clc::screens::screenshots()) {
            const std::filesystem::path file = folder / screenshot.file;
            std::ofstream out(file, std::ios::binary);
            out << clc::screens::takeScreenshot(screenshot);
            if (!out.flush()) throw std::runtime_error("cannot write " + file.string());
            std::printf("%s\n", file.c_str());
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "clc_screenshots: %s\n", error.what());
        return 1;
    }
    return 0;
}
