// tm2datagen SOURCE OUTPUT: builds the demo data set from the readable sources.
#include "datagen/DemoData.h"

#include <cstdio>
#include <exception>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: tm2datagen SOURCE-FOLDER OUTPUT-FOLDER\n");
        return 2;
    }
    try {
        NDemoData::Generate(NDemoData::SContext{argv[1], argv[2]});
    } catch (const std::exception& e) {
        std::fprintf(stderr, "tm2datagen: %s\n", e.what());
        return 1;
    }
    return 0;
}
