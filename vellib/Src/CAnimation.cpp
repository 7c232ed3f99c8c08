/*
 * Keeps an animation's size, direction, repetition and running state. Start and Stop set that
 * state, but no code here advances the frame or emits the frame-change signal, and DrawAt draws
 * nothing.
 */
#include "Src/CAnimation.h"

#include "Src/VelLibConstants.h"

namespace NVelLib {

CAnimation::CAnimation(const std::string& name, CObject* parent) : CObject(name, parent) {}

CAnimation::~CAnimation() = default;

const std::string& CAnimation::ClassName() const
{
    return ClassNames::CAnimation;
}

bool CAnimation::Load(const char*)
{
    return false;
}

void CAnimation::SetSize(int width, int height)
{
    m_width = width;
    m_height = height;
}

void CAnimation::Start(bool forward)
{
    m_forward = forward;
    m_frame = 0;
    m_running = true;
}

void CAnimation::Stop()
{
    m_running = false;
}

void CAnimation::DrawAt(CRenderData*, CPoint&) {}

sigc::connection CAnimation::AddFrameChangeHandler(const sigc::slot<void(int)>& slot)
{
    return m_frameChanged.connect(slot);
}

// The running flag and the connected handlers are left out, so the target keeps its own.
void CAnimation::Copy(const CAnimation& source)
{
    m_width = source.m_width;
    m_height = source.m_height;
    m_frame = source.m_frame;
    m_frameCount = source.m_frameCount;
    m_forward = source.m_forward;
    m_repeat = source.m_repeat;
}

}  // namespace NVelLib
