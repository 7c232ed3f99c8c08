// The program's entry: starts the modules, reports the start and shuts down again.
#include "OrvaneCore.h"
#include "OrvaneException.h"
#include "OrvaneLogging.h"

#include <iostream>
#include <sstream>

int main()
{
    try {
        std::ostringstream report;
        NOrvane::ExecuteInitialization(report);
        NOrvane::Log().Write(4, report.str().c_str());
        NOrvane::Log().Write(-1, "Game started...\n");

        std::ostringstream shutdown;
        NOrvane::ExecuteFinalization(shutdown);
        NOrvane::Log().Write(4, shutdown.str().c_str());
        NOrvane::Log().Close();
        return 0;
    } catch (const NOrvane::CException& e) {
        e.Report();
    } catch (const std::exception& e) {
        std::cerr << "Tidemark2: " << e.what() << "\n";
    }
    NOrvane::Log().Close();
    return 1;
}
