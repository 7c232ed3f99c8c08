// Toggle buttons that behave as radio buttons: at most one is checked, checking one unchecks
// the others, clicking the checked one leaves it checked, and the group reports the index of
// the checked one. Each member carries a 32-bit value. A member whose drawable is destroyed or
// deleted leaves the group.
#pragma once

#include "Src/CObject.h"

#include <sigc++/sigc++.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace NVelLib {
class CDrawable;
class CEvent;
}  // namespace NVelLib

// An index out of range: the member count and the index.
struct CExRadioButtonGroupOOR {
    std::int32_t count;
    std::int32_t index;
};

class CExRadioButtonGroup : public NVelLib::CObject {
public:
    // Installs itself as an event filter of the current client.
    CExRadioButtonGroup();
    ~CExRadioButtonGroup() override;

    // Removes the members whose drawable the destroy event is for; never consumes.
    bool EventFilter(NVelLib::CObject* target, NVelLib::CEvent* event) override;

    // The new index, -1 for null. The drawable's toggled signal reaches the group.
    int Add(NVelLib::CDrawable* drawable);
    int Count() const { return static_cast<int>(m_members.size()); }
    // Checks the member (unchecking the one before) without the selection signal; below 0
    // unchecks and returns -1; at or past the count throws CExRadioButtonGroupOOR.
    int Select(int index);
    int SelectedIndex() const { return m_selected; }
    NVelLib::CDrawable* GetMember(int index) const;
    void SetMemberValue(int index, std::int32_t value);
    std::int32_t GetMemberValue(int index) const;
    int IndexOfValue(std::int32_t value) const;
    int IndexOfDrawable(const NVelLib::CDrawable* drawable) const;
    // Removes every member with the drawable. A removed selected member moves the selection to
    // the member that takes its place (the one before when it was the last), -1 when none is
    // left, without checking it and without the signal; the selection follows other removals.
    void RemoveMember(const NVelLib::CDrawable* drawable);
    // Every member, the selection -1, and the group leaves the client's filters.
    void RemoveAll();

    // The new selected index on a click.
    sigc::signal<void(int)> signalSelection;

private:
    struct SMember {
        NVelLib::CDrawable* drawable = nullptr;
        sigc::connection toggled;
        sigc::connection destroyed;
        sigc::connection deleted;
        std::int32_t value = 0;
    };

    void OnToggled(bool checked, NVelLib::CDrawable* drawable);
    void Check(int index, bool on);
    void CheckRange(int index) const;
    void LeaveClient();

    std::vector<std::unique_ptr<SMember>> m_members;
    int m_selected = -1;
    NVelLib::CObject* m_client = nullptr;
    sigc::connection m_clientDeleted;
};
