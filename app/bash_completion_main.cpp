// Writes the bash completion of clc into the file its argument names: the
// build runs it, so that the completion comes from the catalogue and the
// options of the clc it is built with.
#include <cstdio>
#include <fstream>

#include "app/bash_completion.h"

int main(int argc, char* argv[]) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FILE\n", argv[0]);
        return 2;
    }
    std::ofstream file(argv[1], std::ios::binary | std::ios::trunc);
    file << clc::bashCompletionScript();
    file.close();
    if (!file) {
        std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[1]);
        return 1;
    }
    return 0;
}
