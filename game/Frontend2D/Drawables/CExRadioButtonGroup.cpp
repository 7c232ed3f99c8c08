/*
 * Keeps an ordered list of drawables and one selected position in it; the position doubles as the
 * public index, so a removal renumbers the members behind it. Code changes the selection through
 * Select, while a button's toggled signal arrives in OnToggled, the place where signalSelection is
 * emitted. A dying drawable is reported by the client's event filter and by its own two signals,
 * and these routes all end in RemoveMember, where a repeated report finds nothing left to remove.
 */
#include "Frontend2D/Drawables/CExRadioButtonGroup.h"

#include "Drawables/CButton.h"
#include "Src/CContextObject.h"
#include "Src/CDrawable.h"
#include "Src/CEvent.h"
#include "Src/CVantorraClient.h"

#include <algorithm>

CExRadioButtonGroup::CExRadioButtonGroup() : NVelLib::CObject("", nullptr)
{
    const NVelLib::CContextObject context;
    if (NVelLib::CVantorraClient* client = context.Context().Get()) {
        m_client = client;
        m_clientDeleted = client->signalDeleted.connect([this] {
            m_clientDeleted.disconnect();
            // With m_client null, LeaveClient later skips RemoveEventFilter on a client that is
            // gone.
            m_client = nullptr;
        });
        client->InstallEventFilter(this);
    }
}

CExRadioButtonGroup::~CExRadioButtonGroup()
{
    RemoveAll();
}

void CExRadioButtonGroup::LeaveClient()
{
    if (m_client != nullptr)
        m_client->RemoveEventFilter(this);
    m_clientDeleted.disconnect();
    m_client = nullptr;
}

bool CExRadioButtonGroup::EventFilter(NVelLib::CObject* target, NVelLib::CEvent* event)
{
    if (event != nullptr && event->Type() == NVelLib::CEvent::EV_DESTROY && target != nullptr &&
        target->IsDrawableObject())
        RemoveMember(static_cast<NVelLib::CDrawable*>(target));
    return false;
}

int CExRadioButtonGroup::Add(NVelLib::CDrawable* drawable)
{
    if (drawable == nullptr)
        return -1;
    auto member = std::make_unique<SMember>();
    member->drawable = drawable;
    // Drawables that are not buttons are accepted too: they get no toggled connection, and Check
    // passes over them.
    if (auto* button = dynamic_cast<NVelLib::CButton*>(drawable))
        member->toggled = button->sig_toggled.connect([this, drawable](bool checked) { OnToggled(checked, drawable); });
    // Whichever way the drawable goes, it leaves the group first.
    member->destroyed = drawable->signalDestroyed.connect([this, drawable] { RemoveMember(drawable); });
    member->deleted = drawable->signalDeleted.connect([this, drawable] { RemoveMember(drawable); });
    // The same drawable may be added twice; IndexOfDrawable then finds the first entry, and
    // RemoveMember takes out both.
    m_members.push_back(std::move(member));
    return Count() - 1;
}

void CExRadioButtonGroup::CheckRange(int index) const
{
    if (index < 0 || index >= Count())
        throw CExRadioButtonGroupOOR{Count(), index};
}

// Relies on its callers for an index inside the list.
void CExRadioButtonGroup::Check(int index, bool on)
{
    if (auto* button = dynamic_cast<NVelLib::CButton*>(m_members[static_cast<std::size_t>(index)]->drawable))
        button->Checked(on);
}

int CExRadioButtonGroup::Select(int index)
{
    if (index >= Count())
        throw CExRadioButtonGroupOOR{Count(), index};
    if (index < 0) {
        if (m_selected >= 0 && m_selected < Count())
            Check(m_selected, false);
        m_selected = -1;
        return -1;
    }
    // Only the previously selected member is unchecked, unlike OnToggled, which walks the whole
    // list.
    if (m_selected >= 0 && m_selected < Count())
        Check(m_selected, false);
    Check(index, true);
    m_selected = index;
    return index;
}

NVelLib::CDrawable* CExRadioButtonGroup::GetMember(int index) const
{
    return index >= 0 && index < Count() ? m_members[static_cast<std::size_t>(index)]->drawable : nullptr;
}

void CExRadioButtonGroup::SetMemberValue(int index, std::int32_t value)
{
    CheckRange(index);
    m_members[static_cast<std::size_t>(index)]->value = value;
}

std::int32_t CExRadioButtonGroup::GetMemberValue(int index) const
{
    CheckRange(index);
    return m_members[static_cast<std::size_t>(index)]->value;
}

// The first match wins, and members that were given no value match 0.
int CExRadioButtonGroup::IndexOfValue(std::int32_t value) const
{
    for (int i = 0; i < Count(); ++i)
        if (m_members[static_cast<std::size_t>(i)]->value == value)
            return i;
    return -1;
}

int CExRadioButtonGroup::IndexOfDrawable(const NVelLib::CDrawable* drawable) const
{
    for (int i = 0; i < Count(); ++i)
        if (m_members[static_cast<std::size_t>(i)]->drawable == drawable)
            return i;
    return -1;
}

void CExRadioButtonGroup::OnToggled(bool checked, NVelLib::CDrawable* drawable)
{
    const int index = IndexOfDrawable(drawable);
    if (index < 0)
        return;
    if (!checked) {
        // The checked member cannot be unchecked by clicking it.
        Check(index, true);
        return;
    }
    // The others are unchecked before the signal, so that its handler sees one checked member.
    for (int i = 0; i < Count(); ++i) {
        if (i == index)
            continue;
        auto* button = dynamic_cast<NVelLib::CButton*>(m_members[static_cast<std::size_t>(i)]->drawable);
        if (button != nullptr && button->ButtonType() == 1)
            button->Checked(false);
    }
    // Stored before the emit, so a handler that reads SelectedIndex gets the new index.
    m_selected = index;
    signalSelection.emit(index);
}

void CExRadioButtonGroup::RemoveMember(const NVelLib::CDrawable* drawable)
{
    for (int i = 0; i < Count();) {
        if (m_members[static_cast<std::size_t>(i)]->drawable != drawable) {
            ++i;
            continue;
        }
        SMember& m = *m_members[static_cast<std::size_t>(i)];
        // A sigc::connection does not disconnect when it is destroyed, so without these calls the
        // drawable would keep slots that point at this group.
        m.toggled.disconnect();
        m.destroyed.disconnect();
        m.deleted.disconnect();
        // The next member slides into place i, so i is not advanced.
        m_members.erase(m_members.begin() + i);
        // With 2 selected, removing 0 gives 1. With 2 selected as the last of three, removing it
        // gives min(2, 1) = 1.
        if (m_selected > i)
            --m_selected;
        else if (m_selected == i)
            m_selected = Count() == 0 ? -1 : std::min(i, Count() - 1);
    }
}

void CExRadioButtonGroup::RemoveAll()
{
    for (auto& m : m_members) {
        m->toggled.disconnect();
        m->destroyed.disconnect();
        m->deleted.disconnect();
    }
    m_members.clear();
    m_selected = -1;
    // The group hears no destroy events through the client after this; members added later leave
    // through their own signals.
    LeaveClient();
}
