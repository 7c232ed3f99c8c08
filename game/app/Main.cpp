// The program's entry: see app/Entry.h for its switches.
#include "app/Entry.h"

#include <string>
#include <vector>

int main(int argc, char** argv)
{
    return RunProgram(ParseEntryOptions(std::vector<std::string>(argv + 1, argv + argc)));
}
