// An animation shown by a drawable: a named animation resource played on a time scale, with a
// playing direction, repetition and a handler called at every frame change.
//
// This is the least form the widgets need until the animation resource exists: `Load` finds no
// animation and answers false, so a widget holds no loaded animation and draws none. The
// operations keep their state so that the widgets' calls (start, stop, direction, size, copy)
// behave as they will with real frames.
#pragma once

#include "Src/CObject.h"
#include "Src/CPoint.h"

#include <sigc++/sigc++.h>

#include <string>

namespace NVelLib {

class CRenderData;

class CAnimation : public CObject {
public:
    explicit CAnimation(const std::string& name = std::string(), CObject* parent = nullptr);
    ~CAnimation() override;

    const std::string& ClassName() const override;

    // False: no animation resource of that name can be found yet.
    bool Load(const char* name);
    bool Load(const std::string& name) { return Load(name.c_str()); }
    void SetSize(int width, int height);
    // Sets the direction, clears the frame marks and starts; repetition stays as set.
    void Start(bool forward);
    void Stop();
    void Repeat(bool on) { m_repeat = on; }
    bool IsRunning() const { return m_running; }
    bool IsForward() const { return m_forward; }
    bool IsRepeating() const { return m_repeat; }
    int Frame() const { return m_frame; }
    int FrameCnt() const { return m_frameCount; }
    int Width() const { return m_width; }
    int Height() const { return m_height; }
    void DrawAt(CRenderData* data, CPoint& pos);
    sigc::connection AddFrameChangeHandler(const sigc::slot<void(int)>& slot);
    void Copy(const CAnimation& source);

private:
    sigc::signal<void(int)> m_frameChanged;
    int m_width = 0;
    int m_height = 0;
    int m_frame = 0;
    int m_frameCount = 0;
    bool m_running = false;
    bool m_forward = true;
    bool m_repeat = false;
};

}  // namespace NVelLib
