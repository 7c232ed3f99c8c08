// A town character whose pages are a small script, for the tests of the character dialog and
// the rooms: it records every call the dialog makes into it.
#pragma once

#include "Simulation/Towns/CNPC.h"
#include "Simulation/Towns/CNPCDialogData.h"

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace NScriptedCharacter {

inline constexpr std::uint32_t SCRIPTED_TYPE = 200;

// A character whose pages are a small script: page 1 asks with two answers, answer 0 leads to
// page 2 (one answer), answer 1 to the amount page 3, whose amount the character keeps between
// 0 and 5000 in steps of 100.
class CScriptedNPC : public CNPC {
public:
    explicit CScriptedNPC(CNPCHandle handle, std::uint32_t type = SCRIPTED_TYPE) : CNPC(handle, type) {}
    int PrepareDialog() override
    {
        calls.push_back("start");
        page = 1;
        return 0;
    }
    void OnDialogEnd() override { calls.push_back("end"); }
    bool HasOffer() const override { return offer; }
    void DialogData(CNPCDialogData& out) override
    {
        out.Reset();
        switch (page) {
        case 1:
            out.SetSelection(CNPCDialogData::KIND_STANDARD);
            out.SetCaption(u"Greetings");
            out.SetText(u"Will you hear me out?");
            out.SetFootLine(u"The innkeeper listens.");
            out.AddButton(u"Yes", true);
            out.AddButton(u"No", !refuseNo);
            break;
        case 2:
            out.SetSelection(CNPCDialogData::KIND_STANDARD);
            out.SetCaption(u"Greetings");
            out.SetText(u"Then listen.");
            out.AddButton(u"Farewell", true);
            break;
        case 3:
            out.SetSelection(CNPCDialogData::KIND_GOLD);
            out.SetCaption(u"A loan");
            out.SetText(u"How much?");
            out.SetValue(amount);
            out.SetArrows(amount<5000, amount> 0);
            out.AddButton(u"Take it", amount > 0);
            break;
        default:
            out.SetSelection(CNPCDialogData::KIND_STANDARD);
            out.SetText(u"Gone.");
            break;
        }
    }
    int ProcessAnswer(std::int32_t button, std::int32_t selection) override
    {
        calls.push_back("answer " + std::to_string(button) + " " + std::to_string(selection));
        if (onAnswer) {
            // The hook may delete this character: nothing of it is touched afterwards.
            const std::function<void()> hook = onAnswer;
            hook();
            return 0;
        }
        page = page == 1 ? (button == 0 ? 2 : 3) : 4;
        return 0;
    }
    void SetDialogValue(std::int32_t value) override
    {
        calls.push_back("value " + std::to_string(value));
        amount = std::clamp(value, 0, 5000);
    }
    void OnSpinInc() override { amount = std::min(amount + 100, 5000); }
    void OnSpinDec() override { amount = std::max(amount - 100, 0); }

    std::vector<std::string> calls;
    std::function<void()> onAnswer;
    int page = 0;
    std::int32_t amount = 1500;
    bool refuseNo = false;
    bool offer = false;
};

inline CNPC* MakeScripted(CNPCHandle handle, const void*)
{
    return new CScriptedNPC(handle);
}

// A new scripted character in the character manager (its kind registered on first use).
inline CScriptedNPC* Make()
{
    if (!GetNPCHandler().IsRegistered(SCRIPTED_TYPE))
        GetNPCHandler().RegisterType(SCRIPTED_TYPE, &MakeScripted, nullptr);
    const CNPC::SCreateData create{SCRIPTED_TYPE, 0};
    return static_cast<CScriptedNPC*>(GetNPCHandler().CreateAndGet(&create));
}

}  // namespace NScriptedCharacter
