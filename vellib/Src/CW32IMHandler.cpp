#include "Src/CW32IMHandler.h"

namespace NVelLib {

CW32IMHandler::CW32IMHandler(HWND window) : m_window(window) {}

CW32IMHandler::~CW32IMHandler() = default;

bool CW32IMHandler::Init()
{
    m_initialized = CIMHandler::Init();
    return m_initialized;
}

void CW32IMHandler::DeInit()
{
    m_initialized = false;
}

bool CW32IMHandler::HandlesMessage(unsigned int, WPARAM, LPARAM)
{
    return false;
}

LRESULT CW32IMHandler::ProcessMessage(unsigned int message, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProcA(m_window, message, wParam, lParam);
}

}  // namespace NVelLib
