// Events of the 2D library: small objects built on the stack and delivered at once through the
// client's PostEvent (filters first, then the target's EventHandler). Nothing is queued.
#pragma once

#include "Src/CPoint.h"
#include "Src/CRect.h"

#include <cstdint>
#include <string>
#include <vector>

namespace NVelLib {

class CObject;
class CDrawable;
class CDragObject;
class CRenderData;

class CEvent {
public:
    enum EventType : std::int32_t {
        EV_NONE = 0,
        EV_TIMER = 1,
        EV_MOUSEMOVE = 2,
        EV_MOUSEWHEEL = 3,
        EV_MOUSEDOWN = 4,
        EV_MOUSEUP = 5,
        EV_MOUSEDBLCLICK = 6,
        EV_KEYDOWN = 7,
        EV_KEYUP = 8,
        EV_ENTER = 9,
        EV_LEAVE = 10,
        EV_CLIP = 11,
        EV_DRAW = 12,
        EV_SETFOCUS = 13,
        EV_KILLFOCUS = 14,
        EV_QUIT = 15,
        EV_CREATE = 16,
        EV_DESTROY = 17,
        EV_RESIZE = 18,
        EV_MOVE = 19,
        EV_CLOSE = 20,
        EV_SHOW = 21,
        EV_HIDE = 22,
        EV_ENABLE = 23,
        EV_DISABLE = 24,
        EV_DRAGENTER = 25,
        EV_DRAGMOVE = 26,
        EV_DRAGLEAVE = 27,
        EV_DROP = 28,
        EV_CHILDADDED = 29,
        EV_CHILDREMOVED = 30,
        EV_INVALIDATE = 31,
        EV_VALIDATE = 32,
        EV_BEGINDRAW = 33,
        EV_FINISHDRAW = 34,
        EV_TOOLTIP = 35,
        EV_HIT = 36,
        EV_SETCAPTURE = 37,
        EV_RELEASECAPTURE = 38,
        EV_UNUSED39 = 39,  // no event carries this type
        EV_ORDERCHANGED = 40,
        EV_IMSTARTCOMPOSITION = 41,
        EV_IMCOMPOSE = 42,
        EV_IMENDCOMPOSITION = 43,
        EV_IMOPENCANDIDATES = 44,
        EV_IMUPDATECANDIDATES = 45,
        EV_IMCLOSECANDIDATES = 46,
        EV_DEVICELOST = 47,
        EV_DEVICERESTORED = 48,
        EV_USER = 1000,
    };

    explicit CEvent(EventType type) : m_type(type) {}
    virtual ~CEvent();

    EventType Type() const { return m_type; }
    bool IsProcessed() const { return m_processed; }
    void SetProcessed(bool processed) { m_processed = processed; }

private:
    EventType m_type;
    bool m_processed = false;
};

class CChildEvent : public CEvent {
public:
    CChildEvent(EventType type, CObject* child) : CEvent(type), m_pChild(child) {}
    ~CChildEvent() override;
    CObject* Child() const { return m_pChild; }

private:
    CObject* m_pChild;
};

class CClipEvent : public CEvent {
public:
    CClipEvent(EventType type, const CRect& clip) : CEvent(type), m_clip(clip) {}
    ~CClipEvent() override;
    const CRect& ClipRect() const { return m_clip; }
    void ClipRect(const CRect& clip) { m_clip = clip; }
    void Accept() { m_accepted = true; }
    void Ignore() { m_accepted = false; }
    bool Accepted() const { return m_accepted; }

private:
    CRect m_clip;
    bool m_accepted = false;
};

class CCloseEvent : public CEvent {
public:
    explicit CCloseEvent(EventType type) : CEvent(type) {}
    ~CCloseEvent() override;
};

class CCreateEvent : public CEvent {
public:
    explicit CCreateEvent(EventType type) : CEvent(type) {}
    ~CCreateEvent() override;
};

class CDestroyEvent : public CEvent {
public:
    explicit CDestroyEvent(EventType type) : CEvent(type) {}
    ~CDestroyEvent() override;
};

class CDeviceResetEvent : public CEvent {
public:
    explicit CDeviceResetEvent(EventType type) : CEvent(type) {}
    ~CDeviceResetEvent() override;
};

class CDragEvent : public CEvent {
public:
    CDragEvent(EventType type, CDrawable* target, CDragObject* object)
        : CEvent(type), m_pObject(object), m_pTarget(target)
    {
    }
    ~CDragEvent() override;
    CDragObject* ObjectInfo() const { return m_pObject; }
    CDrawable* Target() const { return m_pTarget; }
    // Set by the receiver to take the drag or the drop.
    std::int32_t m_accepted = 0;

private:
    CDragObject* m_pObject;
    CDrawable* m_pTarget;
};

class CDrawEvent : public CEvent {
public:
    CDrawEvent(EventType type, CRenderData* data) : CEvent(type), m_pData(data) {}
    ~CDrawEvent() override;
    CRenderData* RenderData() const { return m_pData; }

private:
    CRenderData* m_pData;
};

class CFocusEvent : public CEvent {
public:
    explicit CFocusEvent(EventType type) : CEvent(type) {}
    ~CFocusEvent() override;
    // Set by the receiver that takes the focus.
    std::int32_t m_accepted = 0;
};

class CHitEvent : public CEvent {
public:
    CHitEvent(EventType type, const CPoint& pos) : CEvent(type), m_pos(pos) {}
    ~CHitEvent() override;
    const CPoint& Pos() const { return m_pos; }
    void Accept() { m_accepted = true; }
    void Ignore() { m_accepted = false; }
    bool Accepted() const { return m_accepted; }

private:
    CPoint m_pos;
    bool m_accepted = false;
};

class CMoveEvent : public CEvent {
public:
    CMoveEvent(EventType type, int x, int y) : CEvent(type), m_x(x), m_y(y) {}
    ~CMoveEvent() override;
    int X() const { return m_x; }
    int Y() const { return m_y; }

private:
    std::int32_t m_x;
    std::int32_t m_y;
};

// Placement of a drawable among its siblings.
enum enWindowOrder : std::int32_t {
    WO_TOP = 0,  // to the front: drawn last among its siblings
    WO_BOTTOM = 1,  // to the back
    WO_AFTER = 2,  // after the reference drawable
    WO_BEFORE = 3,  // before the reference drawable
};

class COrderEvent : public CEvent {
public:
    COrderEvent(enWindowOrder order, CDrawable* reference)
        : CEvent(EV_ORDERCHANGED), m_order(order), m_pReference(reference)
    {
    }
    ~COrderEvent() override;
    enWindowOrder Order() const { return m_order; }
    CDrawable* OrderDrawable() const { return m_pReference; }

private:
    enWindowOrder m_order;
    CDrawable* m_pReference;
};

class CQuitEvent : public CEvent {
public:
    explicit CQuitEvent(EventType type) : CEvent(type) {}
    ~CQuitEvent() override;
};

class CRectEvent : public CEvent {
public:
    explicit CRectEvent(EventType type) : CEvent(type) {}
    ~CRectEvent() override;
};

class CResizeEvent : public CEvent {
public:
    CResizeEvent(EventType type, int width, int height) : CEvent(type), m_width(width), m_height(height) {}
    ~CResizeEvent() override;
    int X() const { return m_width; }
    int Y() const { return m_height; }

private:
    std::int32_t m_width;
    std::int32_t m_height;
};

class CShowEvent : public CEvent {
public:
    explicit CShowEvent(EventType type) : CEvent(type) {}
    ~CShowEvent() override;
};

class CTimerEvent : public CEvent {
public:
    CTimerEvent(EventType type, void* timer, unsigned userData) : CEvent(type), m_pTimer(timer), m_userData(userData) {}
    ~CTimerEvent() override;
    void* Timer() const { return m_pTimer; }
    std::uint32_t UserData() const { return m_userData; }

private:
    void* m_pTimer;
    std::uint32_t m_userData;
};

class CKeyboardEvent : public CEvent {
public:
    CKeyboardEvent(EventType type, unsigned key, unsigned repeatCount, unsigned flags)
        : CEvent(type), m_key(key), m_repeat(repeatCount), m_flags(flags)
    {
    }
    ~CKeyboardEvent() override;
    std::uint32_t Key() const { return m_key; }
    std::uint32_t RepeatCnt() const { return m_repeat; }
    std::uint32_t Flags() const { return m_flags; }

    // The character(s) of a key message under the current keyboard state: sets out to 0 and
    // answers the keyboard layout's result (0 none, 1 or 2 bytes written into out, negative for
    // a dead key). The scan code is the low byte of the flags; the repeat count is not used.
    static int TranslateKeyMessage(unsigned vk, unsigned repeat, unsigned flags, unsigned short& out);
    // The same conversion; a positive result sets out to one UTF-16 unit per byte (value 0-255,
    // no code page); out is left as it was otherwise.
    static int ToUnicode(unsigned vk, unsigned repeat, unsigned flags, std::u16string& out);

private:
    std::uint32_t m_key;
    std::uint32_t m_repeat;
    std::uint32_t m_flags;
};

class CMouseEvent : public CEvent {
public:
    // Buttons 0, every point (0, 0), wheel 0, flag false.
    explicit CMouseEvent(EventType type) : CEvent(type) {}
    // The offsets come in the order left, right, middle.
    CMouseEvent(EventType type, unsigned buttons, const CPoint& pos, const CPoint& fromLeft, const CPoint& fromRight,
                const CPoint& fromMiddle, short wheel, bool flag)
        : CEvent(type)
    {
        Init(buttons, pos, fromLeft, fromRight, fromMiddle, wheel, flag);
    }
    ~CMouseEvent() override;

    void Init(unsigned buttons, const CPoint& pos, const CPoint& fromLeft, const CPoint& fromRight,
              const CPoint& fromMiddle, short wheel, bool flag)
    {
        m_buttons = buttons;
        m_pos = pos;
        m_fromLeft = fromLeft;
        m_fromMiddle = fromMiddle;
        m_fromRight = fromRight;
        m_wheel = wheel;
        m_flag = flag;
    }

    // Bit 0 left, bit 1 middle, bit 2 right.
    std::uint32_t Buttons() const { return m_buttons; }
    const CPoint& Pos() const { return m_pos; }
    const CPoint& LeftOffset() const { return m_fromLeft; }
    const CPoint& MiddleOffset() const { return m_fromMiddle; }
    const CPoint& RightOffset() const { return m_fromRight; }
    std::int16_t Wheel() const { return m_wheel; }
    bool Flag() const { return m_flag; }

private:
    std::uint32_t m_buttons = 0;
    CPoint m_pos;
    CPoint m_fromLeft;
    CPoint m_fromMiddle;
    CPoint m_fromRight;
    std::int16_t m_wheel = 0;
    bool m_flag = false;
};

// The question put to the drawable under the mouse when the tool-tip delay has run out. The
// drawable answers by marking the event processed and filling the text or the text id.
class CToolTipEvent : public CEvent {
public:
    explicit CToolTipEvent(unsigned textId = 0) : CEvent(EV_TOOLTIP), m_textId(textId) {}
    ~CToolTipEvent() override;

    std::u16string m_text;
    std::uint32_t m_textId;
    // True: the text is fetched from the string manager by the text id.
    bool m_useTextId = true;
    bool m_hasPosition = false;
    // True: after showing, the delay is armed again without hiding the tip.
    bool m_refresh = false;
    // Set by the window manager when this question follows a shown tip that asked for refresh.
    bool m_refreshing = false;
    CPoint m_position;
};

struct tagIMComposition {
    std::u16string composition;
    std::int32_t cursor = 0;
    std::u16string reading;
    bool hasResult = false;
    std::u16string result;
    std::u16string resultReading;
};

struct tagIMCandidates {
    std::uint32_t reserved[2] = {0, 0};
    std::uint32_t pageSize = 0;
    std::uint32_t pageStart = 0;
    // 0xFFFFFFFF when the list is invalid.
    std::uint32_t selection = 0;
    std::vector<std::u16string> candidates;
};

// Input-method events (types 41-46): composition events carry a composition, candidate events
// a candidate list.
class CIMEvent : public CEvent {
public:
    explicit CIMEvent(EventType type) : CEvent(type) {}
    CIMEvent(EventType type, const tagIMComposition& composition)
        : CEvent(type), m_composition(composition), m_flags(kComposition)
    {
    }
    CIMEvent(EventType type, const tagIMCandidates& candidates)
        : CEvent(type), m_candidates(candidates), m_flags(kCandidates)
    {
    }
    CIMEvent(EventType type, const tagIMComposition& composition, const tagIMCandidates& candidates,
             bool hasComposition, bool hasCandidates)
        : CEvent(type), m_composition(composition), m_candidates(candidates),
          m_flags(static_cast<std::uint8_t>((hasComposition ? kComposition : 0) | (hasCandidates ? kCandidates : 0)))
    {
    }
    ~CIMEvent() override;

    void Accept() { m_flags |= kAccepted; }
    void Ignore() { m_flags &= static_cast<std::uint8_t>(~kAccepted); }
    bool Accepted() const { return (m_flags & kAccepted) != 0; }
    bool HasComposition() const { return (m_flags & kComposition) != 0; }
    bool HasCandidates() const { return (m_flags & kCandidates) != 0; }
    const tagIMComposition& Composition() const { return m_composition; }
    const tagIMCandidates& Candidates() const { return m_candidates; }

private:
    static constexpr std::uint8_t kComposition = 0x01;
    static constexpr std::uint8_t kCandidates = 0x02;
    static constexpr std::uint8_t kAccepted = 0x04;

    tagIMComposition m_composition;
    tagIMCandidates m_candidates;
    std::uint8_t m_flags = 0;
};

}  // namespace NVelLib
