/*
 * Stops a write whose two passes disagree, before the excess bytes are copied.
 */
#include "Simulation/Templates/CMemStream.h"

#include "OrvaneException.h"

void CMemStream::ThrowWritePastEnd()
{
    throw NOrvane::CException(0, "CMemStream::Write - the real pass writes more than the measuring pass");
}
