/*
 * Supplies the one mutex shared by all guards, recursive so that nested reports on one thread
 * don't block.
 */
#include "app/CReportGuard.h"

std::recursive_mutex& CReportGuard::Mutex()
{
    static std::recursive_mutex mutex;
    return mutex;
}
